/*
 * Runs the help window through the viewer library, which is loaded at run time. bind loads it once
 * and resolves all twelve entry points into m_entries. showHelp creates a viewer whenever the
 * stored handle no longer maps to a live top-level widget. setHelpLanguage pushes language, root
 * folder and title into a live viewer, or keeps them for the next one. The constructor registers
 * showHelp as the program-wide help handler and the destructor clears it; without the library or
 * the help file, the online manual opens instead.
 */
#include "app/ContextHelp.h"

#include "app/HelpLanguages.h"
#include "common/DataPaths.h"
#include "common/HelpRequest.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace kv {
namespace {
const QString libraryFile = QStringLiteral("libKvrViewer32.so");

// The viewer library reads texts as UTF-16.
const KvrChar16* utf16(const QString& text) {
    // The pointer is valid only while `text` is alive and unchanged; the temporaries passed below
    // last until the end of the call's full expression.
    return reinterpret_cast<const KvrChar16*>(text.utf16());
}
}  // namespace

ContextHelp::ContextHelp(QMainWindow& window, ViewForm* fileViewer) : m_main(window) {
    m_action = new QAction(&window);
    m_action->setObjectName(QStringLiteral("ActionHelp"));
    m_action->setShortcut(QKeySequence::HelpContents);
    m_action->setShortcutContext(Qt::ApplicationShortcut);
    window.addAction(m_action);
    if (auto* menu = window.findChild<QMenu*>(QStringLiteral("HelpMenu"))) {
        const QList<QAction*> entries = menu->actions();
        // Inserted before the first entry so that Help heads the menu; in an empty menu it is
        // simply appended.
        menu->insertAction(entries.isEmpty() ? nullptr : entries.first(), m_action);
        menu->menuAction()->setVisible(true);
    }
    connect(m_action, &QAction::triggered, this, [this] { showHelp(help::kStartPage); });
    help::setHelpHandler([this](int context) { showHelp(context); });
    // The file viewer window's own Help command.
    if (fileViewer)
        connect(fileViewer, &ViewForm::helpRequested, this, [this] { showHelp(help::kStartPage); });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ContextHelp::retranslate);
    // Run once now, so the action has its caption and the language fields are set before any help
    // request.
    retranslate();
}

ContextHelp::~ContextHelp() {
    help::setHelpHandler({});
}

void ContextHelp::retranslate() {
    m_action->setText(i18n::cmd(21));
    m_action->setStatusTip(i18n::own(i18n::OwnText::HelpHint));
    setHelpLanguage(i18n::asTitle(i18n::cmd(21)), i18n::Translator::instance().currentLanguage());
}

void ContextHelp::setFiles(const QString& library, const QString& helpFile) {
    m_libraryFile = library;
    m_helpFile = helpFile;
}

QString ContextHelp::libraryPath() const {
    // A file named through setFiles is used alone: when it is missing the result is empty and the
    // default places are not searched.
    if (m_libraryFile)
        return QFileInfo::exists(*m_libraryFile) ? *m_libraryFile : QString();
    const QDir program(QCoreApplication::applicationDirPath());
    // Searched in order, and the first existing one wins: beside the program, then ../lib/kelvora,
    // then ../lib/<architecture>/kelvora.
    for (const QString& candidate :
         {program.filePath(libraryFile), program.filePath(QStringLiteral("../lib/kelvora/") + libraryFile),
          program.filePath(QStringLiteral("../lib/" KV_LIBRARY_ARCH "/kelvora/") + libraryFile)}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

QString ContextHelp::helpFilePath() const {
    if (m_helpFile)
        return QFileInfo::exists(*m_helpFile) ? *m_helpFile : QString();
    return dataPath(QStringLiteral("Help.kvr"));
}

QWidget* ContextHelp::liveViewer(KvrViewerHandle handle) {
    // In a Qt program the library's windows are this application's top-level widgets.
    if (handle == 0)
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property("kvrViewerHandle").toUInt() == handle)
            return widget;
    return nullptr;
}

bool ContextHelp::bind() {
    if (!m_library.isLoaded()) {
        m_library.setFileName(libraryPath());
        if (!m_library.load()) {
            QMessageBox::critical(&m_main, QApplication::applicationName(), m_library.errorString());
            return false;
        }
    }
    Entries found;
    bool all = true;
    // Casts each resolved symbol to the field's own function-pointer type. One missing symbol
    // turns `all` false, but the remaining names are still looked up.
    const auto look = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(m_library.resolve(name));
        all = all && entry != nullptr;
    };
    look(found.create, "CreateKvrViewer");
    look(found.show, "ShowKvrViewer");
    look(found.loadW, "LoadKvrFileW");
    look(found.loadA, "LoadKvrFileA");
    look(found.setFirstLevelW, "SetFirstLevelIdW");
    look(found.setFirstLevelA, "SetFirstLevelIdA");
    look(found.showDocument, "ShowDocumentID");
    look(found.destroy, "DestroyKvrViewer");
    look(found.destroyAll, "DestroyAllKvrViewer");
    look(found.showNavigation, "ShowNavigatePanel");
    look(found.showMainMenu, "ShowMainMenu");
    look(found.setLanguage, "SetLanguage");
    if (!all) {
        QMessageBox::critical(&m_main, QApplication::applicationName(), m_library.errorString());
        return false;
    }
    // m_entries and m_bound change only when every symbol resolved. A failed bind therefore leaves
    // nothing half-filled, and the next request tries again.
    m_entries = found;
    m_bound = true;
    return true;
}

void ContextHelp::setHelpLanguage(const QString& title, const QString& languageName) {
    m_languageCode = helpfile::languageCode(languageName);
    m_firstLevelId = helpfile::firstLevelId(m_languageCode);
    m_title = title;
    // With no live viewer the new values wait in the members until showHelp creates one and
    // applies them.
    if (QWidget* viewer = m_bound ? liveViewer(m_window) : nullptr) {
        m_entries.setLanguage(m_window, uint32_t(m_languageCode));
        viewer->setWindowTitle(m_title);
        m_entries.setFirstLevelW(m_window, int32_t(m_firstLevelId), utf16(m_title));
    }
}

void ContextHelp::showHelp(int context) {
    const QString help = helpFilePath();
    // Checked before binding, so a missing library or help file never leads to loading the
    // library.
    if (libraryPath().isEmpty() || help.isEmpty()) {
        openOnlineManual();
        return;
    }
    if (!m_bound && !bind())
        return;
    QWidget* viewer = liveViewer(m_window);
    if (!viewer) {
        // A handle that maps to no widget ends the request silently.
        m_window = m_entries.create(0);
        viewer = liveViewer(m_window);
        if (!viewer)
            return;
        m_entries.setLanguage(m_window, uint32_t(m_languageCode));
        m_entries.loadW(m_window, utf16(QDir::toNativeSeparators(help)), int32_t(m_firstLevelId), utf16(m_title));
        viewer->setWindowTitle(m_title);
        m_entries.show(m_window);
    }
    // The start page of a language is the node right after its folder.
    m_entries.showDocument(m_window, int32_t(context == help::kStartPage ? m_firstLevelId + 1 : context));
    if (viewer->isMinimized())
        viewer->showNormal();
    viewer->raise();
    viewer->activateWindow();
}

void ContextHelp::openOnlineManual() {
    // Language code 7 reads HelpUrlGerman and falls back to HelpUrl when that is empty; every
    // other code reads only HelpUrl.
    const QString name = m_languageCode == 7 ? QStringLiteral("HelpUrlGerman") : QStringLiteral("HelpUrl");
    QString address = settings::ReadString(QStringLiteral("Settings"), name, QString());
    if (address.isEmpty() && m_languageCode == 7)
        address = settings::ReadString(QStringLiteral("Settings"), QStringLiteral("HelpUrl"), QString());
    if (address.isEmpty()) {
        QMessageBox::information(&m_main, QApplication::applicationName(), i18n::text("help.noManual"));
        return;
    }
    // fromUserInput also accepts an address typed without a scheme and supplies one.
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

}  // namespace kv
