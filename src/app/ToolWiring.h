#pragma once
// Puts the program's own tools into the main window: the clipboard manager (recording from
// start to exit, its window, the paste submenus of the Edit menu and of the editor), the
// screenshot frame and the speech window, as the Tools-menu commands.

namespace kv {

class MainWindow;
class PaneWiring;

void wireTools(MainWindow& window, PaneWiring& panes);

}  // namespace kv
