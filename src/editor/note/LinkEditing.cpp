/*
 * Edits links in a QTextDocument through cursors, where a link is a run of characters whose format
 * is an anchor with a non-empty href. linkFormat builds that format and withoutLink takes it off
 * again. applyLink and linkAddressBeforeCaret lay the link format over text. selectLinkAt finds
 * the run of fragments around the caret that share one href, and removeLinks falls back on it when
 * nothing is selected. The anchor lookups scan the fragments of every block for a name.
 */
#include "editor/note/LinkEditing.h"

#include "editor/note/LinkTargets.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

namespace kv::editor {

QTextCharFormat linkFormat(const QString& target, QTextCharFormat base) {
    base.setAnchor(true);
    base.setAnchorHref(storedLinkTarget(target));
    base.setForeground(QColor(0x05, 0x63, 0xc1));
    base.setFontUnderline(true);
    return base;
}

QTextCharFormat withoutLink(QTextCharFormat base) {
    // A format that carries no link comes back unchanged, so its own colour and underline survive.
    if (!base.isAnchor() && !base.hasProperty(QTextFormat::AnchorHref))
        return base;
    base.setAnchor(false);
    base.clearProperty(QTextFormat::AnchorHref);
    base.clearForeground();
    base.setFontUnderline(false);
    return base;
}

void applyLink(QTextCursor& cursor, const QString& text, const QString& target) {
    // The edit block makes the whole change a single undo step.
    cursor.beginEditBlock();
    if (cursor.hasSelection() && (text.isEmpty() || text == cursor.selectedText())) {
        // Merging keeps the selection's other attributes, such as bold or font, under the link.
        cursor.mergeCharFormat(linkFormat(target));
    } else if (!text.isEmpty()) {
        const QTextCharFormat base = cursor.charFormat();
        // insertText replaces any selection. Resetting the cursor's format afterwards keeps text
        // typed next from extending the link. With empty text and no selection nothing changes.
        cursor.insertText(text, linkFormat(target, base));
        cursor.setCharFormat(withoutLink(base));
    }
    cursor.endEditBlock();
}

bool selectLinkAt(QTextCursor& cursor) {
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const int at = cursor.position();
    // The characters on both sides of the caret count: it may stand at either end of the link.
    QString href;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Both ends count, so a link over positions 10 to 13 is found with the caret at 10 or at
        // 13.
        if (f.charFormat().isAnchor() && !f.charFormat().anchorHref().isEmpty() && f.position() <= at &&
            at <= f.position() + f.length()) {
            href = f.charFormat().anchorHref();
            break;
        }
    }
    if (href.isEmpty())
        return false;
    int start = -1, end = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const bool same = f.charFormat().isAnchor() && f.charFormat().anchorHref() == href;
        // A fragment of another format before the run reaches the caret restarts the search, and
        // one after it ends the run. For example, a link split into "ab" (10–12, bold) and "cd"
        // (12–14) with the same href gives 10–14 for a caret at 11.
        if (same && start < 0 && f.position() + f.length() >= at)
            start = f.position();
        if (same && start >= 0)
            end = f.position() + f.length();
        else if (start >= 0 && end >= at)
            break;
        else
            start = -1;
    }
    if (start < 0 || end < at)
        return false;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return true;
}

void removeLinks(QTextCursor cursor) {
    // The cursor is a copy, so selecting the link here never moves the caller's cursor.
    if (!cursor.hasSelection() && !selectLinkAt(cursor))
        return;
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    // The pieces are gathered first: changing a format merges fragments under an iterator.
    struct Piece {
        int from, to;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Each fragment is clipped to the selection. A link over 5–15 with a selection of 8–20
            // loses its link only on 8–15.
            const int from = qMax(start, f.position()), to = qMin(end, f.position() + f.length());
            if (from >= to || !f.charFormat().isAnchor() || f.charFormat().anchorHref().isEmpty())
                continue;
            QTextCharFormat plain = withoutLink(f.charFormat());
            // A named place stays one after its link is gone.
            if (!f.charFormat().anchorNames().isEmpty())
                plain.setAnchor(true);
            pieces.append({from, to, plain});
        }
    }
    cursor.beginEditBlock();
    for (const Piece& piece : pieces) {
        // Each piece gets a fresh cursor at the positions gathered before any change.
        // setCharFormat replaces the format, which is why each piece keeps the fragment's whole
        // format.
        QTextCursor part(cursor.document());
        part.setPosition(piece.from);
        part.setPosition(piece.to, QTextCursor::KeepAnchor);
        part.setCharFormat(piece.format);
    }
    cursor.endEditBlock();
}

bool linkAddressBeforeCaret(QTextCursor caret) {
    if (caret.hasSelection())
        return false;
    const QTextBlock block = caret.block();
    const QString before = block.text().left(caret.positionInBlock());
    // The address must start the text or follow a blank or an opening bracket or quote. It runs to
    // the caret without blanks or the object replacement character.
    static const QRegularExpression address(
        QStringLiteral("(?:^|[\\s(\\[<\"'])((?:https?://|ftp://|mailto:|www\\.)[^\\s\\x{fffc}]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = address.match(before);
    if (!m.hasMatch())
        return false;
    QString word = m.captured(1);
    // Closing punctuation belongs to the sentence, not to the address.
    while (!word.isEmpty() && QStringLiteral(".,;:!?)]}'\"").contains(word.back()))
        word.chop(1);
    if (word.size() < 5 || word.endsWith(u'/') && word.count(u'/') == 2)
        return false;
    QTextCursor range(block);
    range.setPosition(block.position() + m.capturedStart(1));
    range.setPosition(range.position() + word.size(), QTextCursor::KeepAnchor);
    // The range's charFormat is that of the character before its end, which is the address's last
    // character.
    if (range.charFormat().isAnchor())
        return false;
    const QString target =
        word.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + word : word;
    range.mergeCharFormat(linkFormat(target));
    return true;
}

int anchorPosition(const QTextDocument& doc, const QString& name) {
    // Walking the blocks with next() also passes through table cells. The first fragment with the
    // name, in document order, wins.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name))
                return it.fragment().position();
    return -1;
}

bool hasAnchorNamed(const QTextDocument& doc, const QString& name) {
    return anchorPosition(doc, name) >= 0;
}

bool isValidAnchorName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

}  // namespace kv::editor
