/*
 * Applies each Insert command directly to a QTextCursor. The multi-step commands open their own
 * edit block, which nests inside a caller's block, so each stays a single undo step. A page break
 * is a flag in the paragraph format, and an anchor is a zero-width character that carries anchor
 * names.
 */
#include "editor/insert/InsertCommands.h"

#include <QTextBlock>
#include <QTextDocument>

namespace kv::editor {

void InsertHorizontalLine(QTextCursor& cursor) {
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // A new paragraph is split off only when the caret is not at a paragraph start, so text before
    // the caret never becomes part of the rule; at position 0 the current paragraph itself takes
    // the rule.
    if (cursor.positionInBlock() > 0)
        cursor.insertBlock();
    QTextBlockFormat rule;
    // The rule is the trailing-ruler property at 100% width; setBlockFormat replaces the
    // paragraph's whole format with it.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    cursor.setBlockFormat(rule);
    // The following paragraph gets a default format, so the rule does not carry over into it.
    cursor.insertBlock(QTextBlockFormat());
    cursor.endEditBlock();
}

void InsertPageBreak(QTextCursor& cursor) {
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    QTextBlockFormat format = cursor.blockFormat();
    // OR-ing keeps any other page-break flags the paragraph already had.
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    // The new paragraph inherits this format, so the break comes before it and the old paragraph
    // is left unchanged.
    cursor.insertBlock(format);
    cursor.endEditBlock();
}

bool HasPageBreak(const QTextCursor& cursor) {
    return cursor.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

bool RemovePageBreak(QTextCursor& cursor) {
    if (!HasPageBreak(cursor))
        return false;
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
    return true;
}

void InsertSymbol(QTextCursor& cursor, char32_t codePoint) {
    cursor.insertText(QString::fromUcs4(&codePoint, 1));
}

void InsertSymbol(QTextCursor& cursor, char32_t codePoint, const QString& family) {
    QTextCharFormat format = cursor.charFormat();
    const QStringList families = format.fontFamilies().toStringList();
    // The current family is the format's first family, else the document's default font, else
    // empty when the cursor has no document.
    const QString current = !families.isEmpty() ? families.first()
                            : cursor.document() ? cursor.document()->defaultFont().family()
                                                : QString();
    // Compared case-insensitively, so "arial" against "Arial" keeps the format unchanged; only a
    // different family is set.
    if (!family.isEmpty() && family.compare(current, Qt::CaseInsensitive) != 0)
        format.setFontFamilies({family});
    cursor.insertText(QString::fromUcs4(&codePoint, 1), format);
}

bool InsertAnchor(QTextCursor& cursor, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    QTextCharFormat format = cursor.charFormat();
    format.setAnchor(true);
    format.setAnchorNames({trimmed});
    // The selection is kept, not replaced: the carrier goes in at the cursor's position.
    cursor.clearSelection();
    cursor.insertText(QString(QChar(kAnchorCarrier)), format);
    return true;
}

QStringList AnchorNames(const QTextDocument& doc) {
    QStringList names;
    // Walks every fragment of every block, so names come in document order and duplicates are
    // kept.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            names += it.fragment().charFormat().anchorNames();
    return names;
}

}  // namespace kv::editor
