#pragma once
// Gives the main menus their final shape before every command exists: an entry whose command is
// not built yet is shown disabled at its place, with the caption and icon of its tool-bar item.
// When the command arrives and its owner puts it into the menu, the stand-in leaves the menu
// (ToolBarArea removes an item from the menus when it binds it to its command).

namespace kv {
class MainWindow;
}

namespace kv::toolbars {

class ToolBarArea;

void addMenuStandIns(MainWindow& window, ToolBarArea& area);

}  // namespace kv::toolbars
