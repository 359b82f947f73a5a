#pragma once
// The default font of new notes, kept in the user's settings, section "DefaultFont": "Name" and
// "Size" (what new notes use) and the styles "Bold", "Italic", "Underline", "StrikeOut" (kept
// for this dialog only). Name and size default to the system's general font, at the desktop's
// document size (11 pt when the desktop gives only the toolkit's small control size).

#include <QFont>

#include <functional>
#include <optional>

class QWidget;

namespace kv::editor {

// The stored default font, or the system's font where nothing usable is stored.
QFont ReadDefaultFont();
// Writes all six values.
void WriteDefaultFont(const QFont& font);

// Asks for a font starting from `initial`; nothing when the user cancels.
using AskFont = std::function<std::optional<QFont>(const QFont& initial, QWidget* owner)>;

// Shows a font dialog preset from the stored default; on OK stores the chosen font. Returns
// whether OK was chosen.
bool ChooseDefaultFont(QWidget* owner);
// The same with `ask` in place of the font dialog.
bool ChooseDefaultFont(QWidget* owner, const AskFont& ask);

}  // namespace kv::editor
