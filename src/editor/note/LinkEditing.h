#pragma once
// Links in a note's text: the format a link carries, links made from web addresses as they are
// typed, and the anchors a link can go to.

#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace kv::editor {

// The character format of a link to `target` (stored without line breaks), over `base`.
QTextCharFormat linkFormat(const QString& target, QTextCharFormat base = {});
// `base` with any link taken off, for the text typed after a link.
QTextCharFormat withoutLink(QTextCharFormat base);

// Makes a link of `text` to `target`: over the selection when there is one (its text replaced by
// `text` when that is not empty and differs), else `text` inserted at the cursor.
void applyLink(QTextCursor& cursor, const QString& text, const QString& target);

// Selects the whole link around a caret without a selection; false when it is on no link.
bool selectLinkAt(QTextCursor& cursor);
// Takes every link off the selection (or the link at the caret).
void removeLinks(QTextCursor cursor);

// Turns a web address ending at the caret (http, https, ftp, mailto, www.) into a link to
// itself; false when there is none or it is a link already.
bool linkAddressBeforeCaret(QTextCursor caret);

// Whether the document has an anchor of that name (tables included).
bool hasAnchorNamed(const QTextDocument& doc, const QString& name);
// The position of that anchor, or -1.
int anchorPosition(const QTextDocument& doc, const QString& name);
// Anchor names are made of ".", digits and lower-case letters only.
bool isValidAnchorName(const QString& name);

}  // namespace kv::editor
