#pragma once
// The page formats a note can be laid out on: 117 entries in a fixed order whose index is
// stored in the note's "PageFormat" property (7 is A4). Sizes are the portrait paper sizes in
// millimetres; Custom has none of its own and falls back to A4.

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kv::editor {

inline constexpr int kPageFormatCount = 117;
inline constexpr int kDefaultPageFormat = 7;  // A4
inline constexpr int kCustomPageFormat = 0;

// The format's name as stored in the list (e.g. "GovernmentLetter"); empty out of range.
QString PageFormatName(int index);
// Portrait width and height in millimetres; A4 for Custom and out of range.
QSizeF PageFormatSizeMm(int index);
// A format name in words: underscores become blanks, and a blank goes before each capital
// that follows neither a blank nor a capital ("IndexCard3_5" -> "Index Card3 5").
QString PageFormatDisplayName(const QString& name);
// The display names of all formats in their order (the page-format box).
QStringList PageFormatDisplayNames();

}  // namespace kv::editor
