#pragma once
// Gives the Structure, Document and Edit menus their order whatever the order in which the panes
// filled them, and adds the submenus whose commands are still to come: Export of the structure
// (one disabled entry per export format) and the clipboard manager's. An entry of those submenus
// gives way to the command of the same object name once some part of the window has made it.
// The order is applied again whenever a menu opens, so that commands arriving later find their
// places.

namespace kv {
class MainWindow;
}

namespace kv::toolbars {

void shapeMenus(MainWindow& window);

}  // namespace kv::toolbars
