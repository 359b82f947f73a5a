#pragma once
// The program's help: Help.kvr shown through the viewer library in one help window, rooted at
// the folder of the current language and opened at its start page. The library is loaded on
// the first request and stays loaded; the window is made on the first request and made anew
// after the user closed it. Without the library or the help file, the online manual whose
// address the settings hold opens in the browser ("Settings": "HelpUrl", and "HelpUrlGerman"
// for German), and with no address set a message says so.
//
// It adds the Help command (ActionHelp, F1) to the main window's Help menu and answers every
// window's help request (common/HelpRequest.h).

#include "viewerlib/public/KvrViewer.h"

#include <QLibrary>
#include <QObject>

#include <optional>

class QAction;
class QMainWindow;

namespace kv {

class ViewForm;

class ContextHelp : public QObject {
    Q_OBJECT
public:
    // `fileViewer`: the attachment viewer window, whose Help command leads here too (may be null).
    ContextHelp(QMainWindow& window, ViewForm* fileViewer);
    ~ContextHelp() override;

    // Shows the help: context 0 the start page of the current language, any other the node of
    // that identifier.
    void showHelp(int context);
    // Follows the program's language: called at start and after each change.
    void setHelpLanguage(const QString& title, const QString& languageName);

    QAction* helpAction() const { return m_action; }
    KvrViewerHandle helpWindow() const { return m_window; }
    int languageCode() const { return m_languageCode; }
    qint64 firstLevelId() const { return m_firstLevelId; }

    // Where the library and the help file are: beside the program (the library also in the
    // library folder beside its bin folder); empty when missing. Tests name other files.
    QString libraryPath() const;
    QString helpFilePath() const;
    void setFiles(const QString& library, const QString& helpFile);
    // The top-level window of a live viewer of this process, or nullptr for a stale handle.
    static QWidget* liveViewer(KvrViewerHandle handle);

private:
    bool bind();
    void openOnlineManual();
    void retranslate();

    QMainWindow& m_main;
    QAction* m_action;
    QLibrary m_library;
    bool m_bound = false;
    struct Entries {
        KvrCreateKvrViewerFn create = nullptr;
        KvrShowKvrViewerFn show = nullptr;
        KvrLoadKvrFileWFn loadW = nullptr;
        KvrLoadKvrFileAFn loadA = nullptr;
        KvrSetFirstLevelIdWFn setFirstLevelW = nullptr;
        KvrSetFirstLevelIdAFn setFirstLevelA = nullptr;
        KvrShowDocumentIDFn showDocument = nullptr;
        KvrDestroyKvrViewerFn destroy = nullptr;
        KvrDestroyAllKvrViewerFn destroyAll = nullptr;
        KvrShowNavigatePanelFn showNavigation = nullptr;
        KvrShowMainMenuFn showMainMenu = nullptr;
        KvrSetLanguageFn setLanguage = nullptr;
    } m_entries;
    KvrViewerHandle m_window = 0;
    int m_languageCode = 9;
    qint64 m_firstLevelId = 145;
    QString m_title;
    std::optional<QString> m_libraryFile, m_helpFile;
};

}  // namespace kv
