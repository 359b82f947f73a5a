#pragma once
// The main window's own commands, created in one place. Captions and hints come from the
// language tables and are read again on every language switch (retranslate). A hint is
// "short|description": the short part becomes the tool tip, the description the status tip.

#include <QObject>

class QAction;

namespace kv {

class MainActions : public QObject {
    Q_OBJECT
public:
    explicit MainActions(QObject* parent);

    void retranslate();
    // Reads the checkable options from the settings.
    void loadOptions();

    QAction* newFile = nullptr;      // ActionNew
    QAction* open = nullptr;         // ActionOpen
    QAction* exit = nullptr;         // ActionClose
    QAction* fileExt = nullptr;      // ActionFileExt, checkable: .kvr files open with this program
    QAction* samples = nullptr;      // ActionSamples, visible only when Examples.kvr exists
    QAction* autoLoad = nullptr;     // ActionAutoLoad, Settings/AutoLoad
    QAction* clearRecent = nullptr;  // ActionClearRecent
    QAction* startDlg = nullptr;     // ActionStartDlg, Settings/StartDlg
    QAction* trayIcon = nullptr;     // ActionMiniToTray, Settings/TrayIcon
    QAction* show = nullptr;         // ActionShow
    QAction* askSave = nullptr;      // ActionAskSave, Settings/AskSave
    QAction* homepage = nullptr;     // ActionHomepage
    QAction* info = nullptr;         // ActionInfo (About; with Ctrl the menu-text window)

    // The sample knowledge base beside the program.
    static QString samplesPath();
};

// Sets caption, tool tip and status tip from a caption and a "short|description" hint.
void applyTexts(QAction* action, const QString& caption, const QString& hint);

}  // namespace kv
