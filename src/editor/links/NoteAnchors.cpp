/*
 * Finds, renames and removes the anchor name carried by a character next to a text cursor. Each
 * operation selects a single character with a one-character cursor and reads or rewrites that
 * character's format; the character after the caret wins over the one before it.
 */
#include "editor/links/NoteAnchors.h"

#include "editor/insert/InsertCommands.h"

#include <QTextDocument>

namespace kv::editor {
namespace {

// The one-character cursor over the character at `position`, with its format.
std::optional<AnchorPlace> anchorOfCharacter(QTextDocument* doc, int position) {
    // characterCount includes the final paragraph separator, so the last real character is at
    // characterCount() - 2; e.g. "ab" counts 3, and only positions 0 and 1 pass.
    if (position < 0 || position >= doc->characterCount() - 1)
        return std::nullopt;
    QTextCursor one(doc);
    one.setPosition(position);
    one.setPosition(position + 1, QTextCursor::KeepAnchor);
    // When a character carries several names, only the first is reported.
    const QStringList names = one.charFormat().anchorNames();
    if (names.isEmpty())
        return std::nullopt;
    return AnchorPlace{position, names.first()};
}

QTextCursor over(QTextDocument* doc, int position) {
    QTextCursor one(doc);
    one.setPosition(position);
    one.setPosition(position + 1, QTextCursor::KeepAnchor);
    return one;
}

}  // namespace

std::optional<AnchorPlace> anchorAtCaret(const QTextCursor& caret) {
    QTextDocument* doc = caret.document();
    if (!doc)
        return std::nullopt;
    // Tries the character after the caret first, then the one before; at position 0 the second
    // lookup gets -1 and returns nothing.
    if (auto after = anchorOfCharacter(doc, caret.position()))
        return after;
    return anchorOfCharacter(doc, caret.position() - 1);
}

bool renameAnchorAt(const QTextCursor& caret, const QString& name) {
    const std::optional<AnchorPlace> place = anchorAtCaret(caret);
    // An empty name is refused rather than used to clear the anchor.
    if (!place || name.isEmpty())
        return false;
    QTextCursor one = over(caret.document(), place->position);
    QTextCharFormat format = one.charFormat();
    // Replaces every name the character had with the single new one.
    format.setAnchorNames({name});
    one.setCharFormat(format);
    return true;
}

bool deleteAnchorAt(const QTextCursor& caret) {
    const std::optional<AnchorPlace> place = anchorAtCaret(caret);
    if (!place)
        return false;
    QTextCursor one = over(caret.document(), place->position);
    // A lone carrier character exists only to hold the name, so it is removed together with the
    // name.
    if (one.selectedText() == QString(QChar(kAnchorCarrier))) {
        one.removeSelectedText();
        return true;
    }
    QTextCharFormat format = one.charFormat();
    format.clearProperty(QTextFormat::AnchorName);
    // The anchor flag stays on while the character still has an href, so removing the name does
    // not drop a link.
    if (format.anchorHref().isEmpty())
        format.setAnchor(false);
    one.setCharFormat(format);
    return true;
}

}  // namespace kv::editor
