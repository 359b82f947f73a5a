#pragma once
// Icons for the menu entries that have no tool-bar item (paste as text, the case variants, the
// options ...), so that every command of the menus shows one. Entries made while the program runs
// (recent files, languages, zoom steps) get theirs when their menu opens.

class QAction;
class QString;

namespace kv {
class MainWindow;
}

namespace kv::toolbars {

// The icon name for an entry without an icon of its own: by its command's object name, else by
// the menu it is made in; null when neither is known.
const char* menuIconName(const QAction& action, const QString& menuName);

// Gives every entry of the main menus that has no icon the one its name calls for, now and
// whenever a menu opens.
void giveMenuIcons(MainWindow& window);

}  // namespace kv::toolbars
