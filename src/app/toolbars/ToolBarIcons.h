#pragma once
// Icons of the commands: the desktop's icon theme where it has the freedesktop name, else a
// drawn icon of our own set (a pictogram with a sign over it, in one style at every size), so
// that the program looks complete on a desktop without an icon theme.

#include <QIcon>

namespace kv::toolbars {

// The theme's icon for `name`, else the drawn one; an empty icon for a null name.
QIcon toolIcon(const char* name);
// Only the drawn icon (what shows without a theme).
QIcon drawnIcon(const char* name);

}  // namespace kv::toolbars
