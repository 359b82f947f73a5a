#pragma once
// The Insert commands on a rich-text cursor: horizontal line, page break and its removal, a
// symbol, and an anchor (a named place that links and the anchor list can go to).

#include <QString>
#include <QTextCursor>

namespace kv::editor {

// A horizontal rule in a paragraph of its own; the cursor ends in the paragraph after it.
void InsertHorizontalLine(QTextCursor& cursor);
// Starts a new paragraph that begins on a new page.
void InsertPageBreak(QTextCursor& cursor);
// Removes a page break before the paragraph at the cursor; false when it has none.
bool RemovePageBreak(QTextCursor& cursor);
bool HasPageBreak(const QTextCursor& cursor);
// Inserts one character (any Unicode code point) with the cursor's format.
void InsertSymbol(QTextCursor& cursor, char32_t codePoint);
// The same in font `family` when that differs from the font of the text at the cursor (a symbol
// chosen in a symbol font keeps its look); an empty family means the text's font.
void InsertSymbol(QTextCursor& cursor, char32_t codePoint, const QString& family);
// An inserted anchor is carried by this invisible character: a fragment needs at least one.
inline constexpr char16_t kAnchorCarrier = u'\u200B';
// Marks the cursor position with an anchor name; an empty or blank name is refused.
bool InsertAnchor(QTextCursor& cursor, const QString& name);
// The anchor names of the document in their order.
QStringList AnchorNames(const QTextDocument& doc);

}  // namespace kv::editor
