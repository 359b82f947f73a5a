/*
 * Implements the character and paragraph formatting commands on a QTextCursor. Character changes
 * go through selectedOrWord, which widens an empty selection to the word the caret stands inside,
 * and they also go into the caller's cursor so that its caret format carries on into typing.
 * Paragraph changes go through forEachBlock, which rewrites the block format of each paragraph the
 * selection touches, all inside one edit block. Font steps walk the kSizes table. Case changes
 * replace changed letters one at a time, each keeping the format it had.
 */
#include "editor/note/TextFormatting.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>

#include <array>

namespace kv::editor {
namespace {

// Must stay in ascending order: nextFontSize scans it forward to grow and backward to shrink.
constexpr std::array<qreal, 16> kSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

bool isWordCharacter(QChar ch) {
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// The selection, or the word the caret stands inside. At a word's edge (as after typing) there is
// no word: a change then goes only into the caret's format, for the text typed next.
QTextCursor selectedOrWord(QTextCursor cursor) {
    if (cursor.hasSelection())
        return cursor;
    QTextDocument* doc = cursor.document();
    const int pos = cursor.position();
    // A word is selected only when the characters on both sides of the caret are word characters:
    // in "ab", a caret between "a" and "b" selects "ab", while a caret after "b" selects nothing.
    // The pos > 0 test keeps characterAt away from -1.
    if (pos > 0 && isWordCharacter(doc->characterAt(pos - 1)) && isWordCharacter(doc->characterAt(pos)))
        cursor.select(QTextCursor::WordUnderCursor);
    return cursor;
}

// Covers the block holding selectionStart through the block holding selectionEnd; with no
// selection, that is just the caret's paragraph. A block that starts exactly at selectionEnd still
// passes the loop test and is changed before the break. The edit block on the by-value copy makes
// all the setBlockFormat calls one undo step.
template <class Change>
void forEachBlock(QTextCursor cursor, Change change) {
    const int end = cursor.selectionEnd();
    QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
    cursor.beginEditBlock();
    for (; block.isValid() && block.position() <= end; block = block.next()) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        change(format);
        c.setBlockFormat(format);
        if (block.position() + block.length() > end)
            break;
    }
    cursor.endEditBlock();
}

// Lowercases everything, then uppercases a letter that follows a character that is neither a
// letter, a digit nor an apostrophe: "don't STOP" gives "Don't Stop", and "3rd" stays "3rd"
// because the digit clears the start flag.
QString titleCase(const QString& text) {
    QString out = text.toLower();
    bool start = true;
    for (QChar& ch : out) {
        if (start && ch.isLetter())
            ch = ch.toUpper();
        start = !ch.isLetterOrNumber() && ch != QLatin1Char('\'');
    }
    return out;
}

}  // namespace

// If the caret sits at a word's edge, target has no selection and only the caret format changes.
// The second merge sets the caret format that the editor uses for the next typed text once the
// cursor is handed back.
void mergeCharFormat(QTextCursor& cursor, const QTextCharFormat& format) {
    QTextCursor target = selectedOrWord(cursor);
    if (target.hasSelection())
        target.mergeCharFormat(format);
    cursor.mergeCharFormat(format);
}

// Grow returns the first table size above `size`, and past 72 it adds 12 (72 → 84). Shrink returns
// the largest table size below `size`, and under 8 it steps down by 1 but never below 1 (8 → 7,
// 1.5 → 1). For 13, grow gives 14 and shrink gives 12.
qreal nextFontSize(qreal size, bool grow) {
    if (grow) {
        for (qreal s : kSizes)
            if (s > size)
                return s;
        return size + 12;
    }
    for (auto it = kSizes.rbegin(); it != kSizes.rend(); ++it)
        if (*it < size)
            return *it;
    return qMax<qreal>(1, size - 1);
}

void changeFontSize(QTextCursor& cursor, bool grow) {
    QTextCursor target = selectedOrWord(cursor);
    const int start = target.selectionStart();
    const int end = target.selectionEnd();
    QTextDocument* doc = cursor.document();
    target.beginEditBlock();
    // With no selected text, only the caret's format is stepped, starting from its current size.
    if (start == end) {
        QTextCharFormat f;
        f.setFontPointSize(nextFontSize(cursor.charFormat().font().pointSizeF(), grow));
        cursor.mergeCharFormat(f);
    }
    // Fragment by fragment, so that mixed sizes each take their own next step.
    int pos = start;
    while (pos < end) {
        QTextCursor probe(doc);
        // charFormat gives the format of the character before the position, so pos + 1 reads the
        // character at pos. The run grows while the following characters have the same point size.
        // For example, "ab" at 10 pt and "cd" at 14 pt, when grown, become 11 and 16.
        probe.setPosition(pos + 1);
        const QTextCharFormat current = probe.charFormat();
        int runEnd = pos + 1;
        QTextCursor scan(doc);
        while (runEnd < end) {
            scan.setPosition(runEnd + 1);
            if (scan.charFormat().font().pointSizeF() != current.font().pointSizeF())
                break;
            ++runEnd;
        }
        QTextCursor run(doc);
        run.setPosition(pos);
        run.setPosition(runEnd, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontPointSize(nextFontSize(current.font().pointSizeF(), grow));
        run.mergeCharFormat(f);
        pos = runEnd;
    }
    target.endEditBlock();
}

// Returns without change when there is neither a selection nor a word at the caret. Toggle lowers
// uppercase characters and uppercases everything else.
void changeCase(QTextCursor cursor, TextCase textCase) {
    QTextCursor target = selectedOrWord(cursor);
    if (!target.hasSelection())
        return;
    const int start = target.selectionStart();
    const int end = target.selectionEnd();
    QTextDocument* doc = cursor.document();
    target.beginEditBlock();
    // Character by character keeps every character's format (and pictures and tables alone).
    const QString text = doc->toPlainText();
    const QString whole = text.mid(start, end - start);
    QString changed;
    switch (textCase) {
        case TextCase::Upper:
            changed = whole.toUpper();
            break;
        case TextCase::Lower:
            changed = whole.toLower();
            break;
        case TextCase::Title:
            changed = titleCase(whole);
            break;
        case TextCase::Toggle:
            changed = whole;
            for (QChar& ch : changed)
                ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
            break;
    }
    // Indexes are paired only up to the shorter of the two strings. Each replacement swaps one
    // character for one, so the positions start + i of later characters stay where they were.
    for (int i = 0; i < whole.size() && i < changed.size(); ++i) {
        if (whole.at(i) == changed.at(i) || !whole.at(i).isLetter())
            continue;
        QTextCursor c(doc);
        c.setPosition(start + i);
        c.setPosition(start + i + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat f = c.charFormat();
        c.insertText(QString(changed.at(i)), f);
    }
    target.endEditBlock();
}

// Setting an empty format, rather than merging one, drops every character property.
void clearCharFormat(QTextCursor& cursor) {
    QTextCursor target = selectedOrWord(cursor);
    if (target.hasSelection())
        target.setCharFormat(QTextCharFormat());
    cursor.setCharFormat(QTextCharFormat());
}

void setAlignment(QTextCursor cursor, Qt::Alignment alignment) {
    // Without AlignAbsolute, Qt reads left and right as leading and trailing edges, which flip in
    // right-to-left paragraphs.
    forEachBlock(cursor, [&](QTextBlockFormat& f) { f.setAlignment(alignment | Qt::AlignAbsolute); });
}

void changeIndent(QTextCursor cursor, qreal step) {
    // Inside a list, only the sign of `step` matters: the list indent moves one level and never
    // goes below 1. Elsewhere, the left margin moves by `step` pixels and stops at 0 (margin 20
    // with step -30 gives 0).
    if (QTextList* list = cursor.currentList()) {
        QTextListFormat format = list->format();
        format.setIndent(qMax(1, format.indent() + (step > 0 ? 1 : -1)));
        cursor.beginEditBlock();
        cursor.createList(format);
        cursor.endEditBlock();
        return;
    }
    forEachBlock(cursor, [&](QTextBlockFormat& f) { f.setLeftMargin(qMax<qreal>(0, f.leftMargin() + step)); });
}

void setLineSpacing(QTextCursor cursor, int percent) {
    forEachBlock(cursor, [&](QTextBlockFormat& f) { f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight); });
}

void setDirection(QTextCursor cursor, Qt::LayoutDirection direction) {
    forEachBlock(cursor, [&](QTextBlockFormat& f) { f.setLayoutDirection(direction); });
}

void setParagraphFill(QTextCursor cursor, const QColor& colour) {
    forEachBlock(cursor, [&](QTextBlockFormat& f) {
        // An invalid colour removes the fill instead of setting one.
        if (colour.isValid())
            f.setBackground(colour);
        else
            f.clearBackground();
    });
}

// Any frame other than the root counts as a box, which includes tables. Switching the border off
// outside a box does nothing. Inside a box, only the width and style change. Otherwise insertFrame
// wraps the selection in a new frame with a 1-pixel black solid border and 4 of padding.
void setParagraphBorder(QTextCursor cursor, bool on) {
    QTextFrame* frame = cursor.currentFrame();
    const bool inBox = frame && frame != cursor.document()->rootFrame();
    if (!inBox && !on)
        return;
    cursor.beginEditBlock();
    if (inBox) {
        QTextFrameFormat f = frame->frameFormat();
        f.setBorder(on ? 1 : 0);
        f.setBorderStyle(on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        frame->setFrameFormat(f);
    } else {
        QTextFrameFormat f;
        f.setBorder(1);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QColor(Qt::black));
        f.setPadding(4);
        cursor.insertFrame(f);
    }
    cursor.endEditBlock();
}

bool hasParagraphBorder(const QTextCursor& cursor) {
    QTextFrame* frame = cursor.currentFrame();
    // Only the border width is checked, not the border style.
    return frame && frame != cursor.document()->rootFrame() && frame->frameFormat().border() > 0;
}

// ListStyleUndefined takes each selected paragraph out of its list and sets its indent to 0. A
// caret inside a list with nothing selected restyles that whole list. Anything else builds a new
// list from the selection.
void setListStyle(QTextCursor cursor, QTextListFormat::Style style) {
    cursor.beginEditBlock();
    if (style == QTextListFormat::ListStyleUndefined) {
        const int end = cursor.selectionEnd();
        for (QTextBlock b = cursor.document()->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
            if (QTextList* list = b.textList()) {
                list->remove(b);
                QTextCursor c(b);
                QTextBlockFormat f = b.blockFormat();
                f.setIndent(0);
                c.setBlockFormat(f);
            }
            if (b.position() + b.length() > end)
                break;
        }
    } else if (QTextList* list = cursor.currentList(); list && !cursor.hasSelection()) {
        QTextListFormat f = list->format();
        f.setStyle(style);
        list->setFormat(f);
    } else {
        QTextListFormat f;
        f.setStyle(style);
        cursor.createList(f);
    }
    cursor.endEditBlock();
}

}  // namespace kv::editor
