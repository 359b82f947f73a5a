#pragma once
// The place (and size) a dialog had when it closed, kept in a settings section as "Left",
// "Top", "Width" and "Height". A stored place beyond the screen is moved back so that the window
// ends at the screen's edge.

#include <QString>

class QWidget;

namespace kv::editor {

void restoreWindowPlace(QWidget* window, const QString& section, bool withSize);
void storeWindowPlace(const QWidget* window, const QString& section, bool withSize);

}  // namespace kv::editor
