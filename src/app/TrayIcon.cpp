/*
 * Builds the system-tray icon and its menu from the main window's shared actions. The menu's Tools
 * submenu is refilled on each opening from the main Tools menu's entries after the speech command.
 * A click or double-click on the icon triggers the Show action. The menu has no parent, so the
 * destructor deletes it, while the icon is a child of this object.
 */
#include "app/TrayIcon.h"

#include "app/MainActions.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>

namespace kv {

// The last match wins. If nothing matches, first stays 0 and every entry is taken. Entries are
// matched by object name or by the current caption.
QList<QAction*> TrayIcon::trayTools(const QList<QAction*>& mainTools) {
    qsizetype first = 0;
    for (qsizetype i = 0; i < mainTools.size(); ++i)
        if (mainTools[i]->objectName() == QLatin1String("ActionSpeech") ||
            mainTools[i]->text() == i18n::own(i18n::OwnText::TextToSpeech))
            first = i + 1;
    // [Speech, Clip, line, Calc] gives [Clip, line, Calc]; [Speech, line, X] gives [line, X], and
    // the loop below drops the leading line.
    QList<QAction*> tools = mainTools.mid(first);
    while (!tools.isEmpty() && tools.first()->isSeparator())
        tools.removeFirst();
    return tools;
}

bool TrayIcon::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayIcon::TrayIcon(MainActions& actions, QMenu* mainTools, QObject* parent) : QObject(parent) {
    m_menu = new QMenu;
    m_menu->addAction(actions.show);
    m_menu->addSeparator();
    m_tools = m_menu->addMenu(i18n::cmd(24));
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this,
            [this] { m_tools->setTitle(i18n::cmd(24)); });
    // The tools after Text to Speech in the main Tools menu, taken when the menu opens, so that
    // commands put there later appear here too.
    connect(m_menu, &QMenu::aboutToShow, this, [this, mainTools = QPointer<QMenu>(mainTools)] {
        m_tools->clear();
        if (mainTools)
            m_tools->addActions(trayTools(mainTools->actions()));
        // An empty Tools submenu is hidden, not shown without entries.
        m_tools->menuAction()->setVisible(!m_tools->isEmpty());
    });
    m_menu->addAction(actions.trayIcon);
    m_menu->addAction(actions.info);
    m_menu->addSeparator();
    m_menu->addAction(actions.exit);

    m_icon = new QSystemTrayIcon(this);
    const QIcon icon = QApplication::windowIcon();
    // The platform's computer icon is used when the application has no window icon.
    m_icon->setIcon(icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon);
    m_icon->setToolTip(QStringLiteral("Kelvora"));
    m_icon->setContextMenu(m_menu);
    QAction* show = actions.show;
    // Only a single click and a double-click show the window; other activations, such as the
    // context request, do nothing here.
    connect(m_icon, &QSystemTrayIcon::activated, this, [show](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            show->trigger();
    });
}

// QSystemTrayIcon does not take ownership of its context menu, so it is deleted here.
TrayIcon::~TrayIcon() {
    delete m_menu;
}

void TrayIcon::setVisible(bool visible) {
    m_icon->setVisible(visible);
}
void TrayIcon::setToolTip(const QString& text) {
    m_icon->setToolTip(text);
}
bool TrayIcon::isVisible() const {
    return m_icon->isVisible();
}

}  // namespace kv
