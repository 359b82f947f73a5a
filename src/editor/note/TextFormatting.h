#pragma once
// The character and paragraph changes behind the Format and Paragraph commands, on a cursor
// (its selection, or the word/paragraph at the caret). Each change is one undo step.

#include <QTextCursor>
#include <QTextListFormat>

namespace kv::editor {

enum class TextCase { Upper, Lower, Title, Toggle };

// Merges `format` into the selection, or into the word the caret stands inside when nothing is
// selected, and into the caret's format of `cursor`, so that typing goes on in it (give the
// cursor back to the editor afterwards).
void mergeCharFormat(QTextCursor& cursor, const QTextCharFormat& format);
// Steps the point size of every fragment to the next larger (`grow`) or smaller standard size.
void changeFontSize(QTextCursor& cursor, bool grow);
// The next standard size after `size` in the direction asked.
qreal nextFontSize(qreal size, bool grow);
void changeCase(QTextCursor cursor, TextCase textCase);
// Removes all character formatting of the selection (or the caret's word) and of the caret.
void clearCharFormat(QTextCursor& cursor);

void setAlignment(QTextCursor cursor, Qt::Alignment alignment);
// Indents by one step of `step` pixels (negative outdents, never below 0); list items move
// between list levels instead.
void changeIndent(QTextCursor cursor, qreal step);
// 100, 150, 200: single, one-and-a-half, double.
void setLineSpacing(QTextCursor cursor, int percent);
void setDirection(QTextCursor cursor, Qt::LayoutDirection direction);
void setParagraphFill(QTextCursor cursor, const QColor& colour);
// Borders around paragraphs: the selected paragraphs go into a bordered box (a frame, stored as
// a one-cell table); inside a box or table its border is switched on or off.
void setParagraphBorder(QTextCursor cursor, bool on);
bool hasParagraphBorder(const QTextCursor& cursor);
// Makes the selected paragraphs a list of `style`, or plain paragraphs for ListStyleUndefined.
void setListStyle(QTextCursor cursor, QTextListFormat::Style style);

}  // namespace kv::editor
