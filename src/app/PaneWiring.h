#pragma once
// Puts the panes into the main window and connects them: the note tree on the left, the note
// editor on the right, the maintenance commands in the File menu. The main window only knows
// its hooks; the panes only know the knowledge base. This is the one place that knows both.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QUndoStack;

namespace kv {

class EditUndoRouter;
class MainWindow;
class MaintenanceActions;
class SearchCommand;
class AttachForm;
class ViewForm;
class TreePanel;
namespace editor {
class EditForm;
}
namespace toolbars {
class ToolBars;
}

class PaneWiring : public QObject {
    Q_OBJECT
public:
    explicit PaneWiring(MainWindow& window);
    ~PaneWiring() override;

    TreePanel* tree() const { return m_tree; }
    editor::EditForm* editForm() const { return m_edit; }
    MaintenanceActions* maintenance() const { return m_maintenance; }
    // The undo stack of the open knowledge base (tree and attachment edits), emptied before it
    // closes; and the Edit menu's Undo and Redo, which act on it or on the editor.
    QUndoStack* undoStack() const { return m_undoStack; }
    EditUndoRouter* undoRouter() const { return m_undoRouter; }
    AttachForm* attachPanel() const { return m_attach; }
    ViewForm* viewerWindow() const { return m_viewer.get(); }
    toolbars::ToolBars* toolBars() const { return m_toolBars; }
    // The search over the knowledge base (its command, window and index build).
    SearchCommand* search() const { return m_search; }

private:
    void wireTree();
    void wireEditor();
    void wireLinks();
    void wireMaintenance();
    void wireAttachments();
    void showNoteAttachments(qint64 note);
    void wireToolBars();
    void wireSearchHits();
    void seekPendingHit(qint64 loadedNote);
    void afterOpen();
    void refreshFilePanels();
    void wireUndo();
    void clearUndo();

    MainWindow& m_window;
    TreePanel* m_tree = nullptr;
    editor::EditForm* m_edit = nullptr;
    MaintenanceActions* m_maintenance = nullptr;
    QUndoStack* m_undoStack = nullptr;
    EditUndoRouter* m_undoRouter = nullptr;
    AttachForm* m_attach = nullptr;
    // A window of its own, with its own task-bar button: not a child of the main window.
    std::unique_ptr<ViewForm> m_viewer;
    toolbars::ToolBars* m_toolBars = nullptr;
    SearchCommand* m_search = nullptr;
    // The search window's last hit, until its note is loaded.
    struct PendingHit {
        qint64 note = 0;
        QString text;
        bool matchCase = false;
        bool wholeWords = false;
    };
    PendingHit m_pendingHit;
    std::optional<qint64> m_focusBeforeMaintenance;
};

}  // namespace kv
