#pragma once
// Puts the export and import commands of the tree into the main window: the Export submenu's
// entries and ActionImport in the Structure menu, kept enabled by the file's state and the
// tree's selection, and the file size refreshed after they ran.

namespace kv {

class MainWindow;
class MaintenanceActions;
class TreePanel;

void wireExchange(MainWindow& window, TreePanel& tree, MaintenanceActions& maintenance);

}  // namespace kv
