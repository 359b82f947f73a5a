#pragma once
// Puts the panes into the main window and connects them: the note tree on the left, the note
// editor on the right, the maintenance commands in the File menu. The main window only knows
// its hooks; the panes only know the knowledge base. This is the one place that knows both.

#include <QObject>

#include <memory>
#include <optional>

namespace kv {

class MainWindow;
class MaintenanceActions;
class TAttachForm;
class TViewForm;
class TreePanel;
namespace editor {
class TEditForm;
}

class PaneWiring : public QObject {
    Q_OBJECT
public:
    explicit PaneWiring(MainWindow& window);
    ~PaneWiring() override;

    TreePanel* tree() const { return m_tree; }
    editor::TEditForm* editForm() const { return m_edit; }
    MaintenanceActions* maintenance() const { return m_maintenance; }
    TAttachForm* attachPanel() const { return m_attach; }
    TViewForm* viewerWindow() const { return m_viewer.get(); }

private:
    void wireTree();
    void wireEditor();
    void wireMaintenance();
    void wireAttachments();
    void showNoteAttachments(qint64 note);
    void afterOpen();
    void refreshFilePanels();

    MainWindow& m_window;
    TreePanel* m_tree = nullptr;
    editor::TEditForm* m_edit = nullptr;
    MaintenanceActions* m_maintenance = nullptr;
    TAttachForm* m_attach = nullptr;
    // A window of its own, with its own task-bar button: not a child of the main window.
    std::unique_ptr<TViewForm> m_viewer;
    std::optional<qint64> m_focusBeforeMaintenance;
};

}  // namespace kv
