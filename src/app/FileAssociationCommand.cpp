/*
 * Adds a checkable File-menu action that shows and changes the per-user association of .kvr files
 * with the running program. The check state is never remembered: it is read again from disk each
 * time the File menu is about to show. Toggling the action writes or removes the association for
 * the current executable path, then asks the desktop tools to rebuild their caches. Because the
 * state is reloaded on each menu opening, a write that failed shows up as an unchecked item the
 * next time.
 */
#include "app/FileAssociationCommand.h"

#include "app/FileAssociation.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

namespace kv {

namespace {
// Tells the desktop that types and entries changed, where its tools are installed.
void refreshDesktop(const association::Places& places) {
    // Each tool runs only when it is found on the PATH, and it is started detached, so the menu
    // never waits for it; a missing tool is skipped without notice.
    const auto run = [](const QString& tool, const QString& folder) {
        const QString path = QStandardPaths::findExecutable(tool);
        if (!path.isEmpty())
            QProcess::startDetached(path, {folder});
    };
    run(QStringLiteral("update-mime-database"), places.dataHome + QStringLiteral("/mime"));
    run(QStringLiteral("update-desktop-database"), places.dataHome + QStringLiteral("/applications"));
}
}  // namespace

QAction* addFileAssociationCommand(MainWindow& window) {
    auto* action = new QAction(&window);
    action->setObjectName(QStringLiteral("ActionFileExt"));
    action->setCheckable(true);
    // The caption is set once now and again on every language change; because the action is the
    // connection's context, the connection ends when the action is destroyed.
    const auto retranslate = [action] { applyTexts(action, i18n::own(35), i18n::own(35) + u'|' + i18n::own(36)); };
    retranslate();
    QObject::connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, action, retranslate);

    // A lambda, so the executable path is read at each use rather than once here.
    const auto program = [] { return QCoreApplication::applicationFilePath(); };
    QMenu* file = window.menu(MenuId::File);
    QObject::connect(file, &QMenu::aboutToShow, action, [action, program] {
        // Without the blocker, setChecked would emit toggled and write or remove the association
        // just because the menu was opened.
        const QSignalBlocker quiet(action);
        action->setChecked(association::isAssociated(program(), association::defaultPlaces()));
    });
    QObject::connect(action, &QAction::toggled, action, [program](bool on) {
        const association::Places places = association::defaultPlaces();
        if (on)
            association::associate(program(), places);
        else
            association::dissociate(program(), places);
        // Runs after either branch, whether or not the writes succeeded.
        refreshDesktop(places);
    });

    // Keeps the last action named ActionSamples; when there is none, before stays null and
    // insertAction appends the item at the end of the menu.
    QAction* before = nullptr;
    for (QAction* entry : file->actions())
        if (entry->objectName() == QLatin1String("ActionSamples"))
            before = entry;
    file->insertAction(before, action);
    return action;
}

}  // namespace kv
