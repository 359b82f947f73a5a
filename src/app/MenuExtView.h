#pragma once
// The "Extended menu view" command (ActionMenuExtView): checkable, kept as Settings/MenuExtView
// (on by default), at the end of the View menu. It switches the two-line drawing of the main
// menus and of the given further menus (the tool-bar area's context menu).

#include <QList>

class QAction;
class QMenu;

namespace kv {

class MainWindow;

QAction* addMenuExtView(MainWindow& window, const QList<QMenu*>& moreMenus);

}  // namespace kv
