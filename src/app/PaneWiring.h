#pragma once
// Puts the panes into the main window and connects them: the note tree on the left, the note
// editor on the right, the maintenance commands in the File menu. The main window only knows
// its hooks; the panes only know the knowledge base. This is the one place that knows both.

#include <QObject>

#include <optional>

namespace kv {

class MainWindow;
class MaintenanceActions;
class TreePanel;
namespace editor {
class EditForm;
}

class PaneWiring : public QObject {
    Q_OBJECT
public:
    explicit PaneWiring(MainWindow& window);

    TreePanel* tree() const { return m_tree; }
    editor::EditForm* editForm() const { return m_edit; }
    MaintenanceActions* maintenance() const { return m_maintenance; }

private:
    void wireTree();
    void wireEditor();
    void wireMaintenance();
    void afterOpen();
    void refreshFilePanels();

    MainWindow& m_window;
    TreePanel* m_tree = nullptr;
    editor::EditForm* m_edit = nullptr;
    MaintenanceActions* m_maintenance = nullptr;
    std::optional<qint64> m_focusBeforeMaintenance;
};

}  // namespace kv
