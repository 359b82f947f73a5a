#pragma once
// The program's main window (MainForm). It wires; the panes work. What it holds:
//
//  * Panes: FilePanel (left, the note tree), EditPanel and AttachPanel (right, one above the
//    other). A pane's owner places its widget with setFilePanelWidget(), setEditPanelWidget(),
//    setAttachPanelWidget(); the window takes ownership.
//  * Menus: the top-level menus in their fixed order, menu(MenuId::Structure) etc.; panes add
//    their actions there (File menu maintenance commands: insert before fileMaintenanceAnchor()).
//  * Status bar: ten panels, setPanelText(index, text). 0 file size and 1 read-only/modified
//    are set here and by the editor; 2 to 5 are free for the panes; 6 to 9 are indicators.
//  * The knowledge base of this instance: knowledgeBase() (open only between the signals
//    knowledgeBaseOpened() and knowledgeBaseClosed()).
//
// Open and close flows and where the panes hook in:
//
//   OpenKnowledgeBase(path, id)  -> hand-over if another instance has it, dialogs, open
//       emits knowledgeBaseOpened(path)  : the tree loads, the editor and attachments reset
//       emits nodeRequested(id)               : the tree focuses the node (the given id, else the
//                                          stored FocusID, "0" for the root)
//   CloseKnowledgeBase()
//       emits aboutToCloseKnowledgeBase(): the editor saves and unloads its note
//       asks setFocusedNodeProvider()'s function for the focused node id, stored as FocusID
//       emits knowledgeBaseClosed()      : the tree and side list clear
//   Another instance handed over a node: the window comes to the front, then nodeRequested(id).
//   Leaving the current note (close of the window, open of another file) first asks
//   setLeaveNoteGuard()'s function; false (the save question was cancelled) refuses.
//   retranslated(): emitted after the main window re-read its captions; panes that are not
//   QObjects of their own may follow it, the others follow Translator::languageChanged.

#include "app/MainMenus.h"

#include <QMainWindow>

#include <functional>

namespace kv {

class FileCommands;
class KnowledgeBase;
class MainActions;
class MainLayout;
class StatusPanels;
class TrayIcon;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Panes
    void setFilePanelWidget(QWidget* widget);
    void setEditPanelWidget(QWidget* widget);
    void setAttachPanelWidget(QWidget* widget);
    QWidget* filePanel() const;
    QWidget* editPanel() const;
    QWidget* attachPanel() const;

    // Menus and commands
    QMenu* menu(MenuId id) const;
    // The tray icon's menu; null where the desktop has no tray.
    QMenu* trayMenu() const;
    QMenu* recentMenu() const;
    QAction* fileMaintenanceAnchor() const;
    MainActions& actions() const { return *m_actions; }

    // Status bar
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;

    // Knowledge base
    KnowledgeBase& knowledgeBase() const;
    bool OpenKnowledgeBase(const QString& path, const QString& nodeId = {});
    bool CloseKnowledgeBase();
    void openByName(const QString& path);
    FileCommands& fileCommands() const { return *m_files; }

    // Hooks
    void setFocusedNodeProvider(std::function<QString()> provider);
    void setLeaveNoteGuard(std::function<bool()> guard);

    // ActionShow: restore, show and bring to the front.
    void showAndActivate();
    // The command line for the deferred start-up (without the program name).
    void setStartupArguments(const QStringList& arguments) { m_arguments = arguments; }
    bool startupPending() const { return m_startupPending; }

signals:
    void knowledgeBaseOpened(const QString& path);
    void aboutToCloseKnowledgeBase();
    void knowledgeBaseClosed();
    void nodeRequested(const QString& nodeId);
    void retranslated();
    // The deferred start-up is done (command line, last file, start window handled).
    void startupFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectCommands();
    void retranslate();
    void runStartup();
    void showAbout();
    void updateTray();

    MainActions* m_actions = nullptr;
    MainMenus* m_menus = nullptr;
    MainLayout* m_layout = nullptr;
    StatusPanels* m_status = nullptr;
    FileCommands* m_files = nullptr;
    TrayIcon* m_tray = nullptr;
    std::function<bool()> m_leaveNoteGuard;
    QStringList m_arguments;
    bool m_startupPending = true;
};

}  // namespace kv
