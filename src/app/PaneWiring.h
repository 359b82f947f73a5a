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
class TEditForm;
}
namespace toolbars {
class ToolBars;
}

class PaneWiring : public QObject {
    Q_OBJECT
public:
    explicit PaneWiring(MainWindow& window);

    TreePanel* tree() const { return m_tree; }
    editor::TEditForm* editForm() const { return m_edit; }
    MaintenanceActions* maintenance() const { return m_maintenance; }
    toolbars::ToolBars* toolBars() const { return m_toolBars; }

private:
    void wireTree();
    void wireEditor();
    void wireMaintenance();
    void wireToolBars();
    void afterOpen();
    void refreshFilePanels();

    MainWindow& m_window;
    TreePanel* m_tree = nullptr;
    editor::TEditForm* m_edit = nullptr;
    MaintenanceActions* m_maintenance = nullptr;
    toolbars::ToolBars* m_toolBars = nullptr;
    std::optional<qint64> m_focusBeforeMaintenance;
};

}  // namespace kv
