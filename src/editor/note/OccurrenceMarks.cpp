/*
 * Finds occurrences of a text paragraph by paragraph and outlines them. MarkOccurrencesFrom
 * appends marks in document order and can stop at a deadline, returning the paragraph to resume
 * from; MarkOccurrences runs it over the whole document with no deadline. PaintOccurrenceMarks
 * relies on that order to binary-search the first mark of the first visible paragraph, and stops
 * at the first paragraph below the view.
 */
#include "editor/note/OccurrenceMarks.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QPainter>
#include <QStringMatcher>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace kv::editor {
namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

bool isWholeWord(const QString& text, qsizetype at, qsizetype length) {
    // A match is whole when the characters on both sides, if any, are not letters, digits or
    // underscores: "cat" in "cat_s" fails, in "cat." passes.
    return (at == 0 || !isWordChar(text[at - 1])) && (at + length >= text.size() || !isWordChar(text[at + length]));
}

}  // namespace

int MarkOccurrences(const QTextDocument& doc, const QString& text, bool wholeWords, bool matchCase,
                    OccurrenceMarks& marks) {
    const qsizetype before = marks.marks.size();
    MarkOccurrencesFrom(doc.begin(), text, wholeWords, matchCase, QDeadlineTimer(QDeadlineTimer::Forever), marks);
    return int(marks.marks.size() - before);
}

QTextBlock MarkOccurrencesFrom(QTextBlock block, const QString& text, bool wholeWords, bool matchCase,
                               QDeadlineTimer until, OccurrenceMarks& marks) {
    // An empty text marks nothing and reports the document as done.
    if (text.isEmpty())
        return {};
    const QStringMatcher matcher(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    for (; block.isValid(); block = block.next()) {
        const QString line = block.text();
        // Searching again from at + 1 finds overlaps: "aa" in "aaa" marks positions 0 and 1.
        // Matching is within one paragraph, so an occurrence never spans a paragraph break.
        for (qsizetype at = matcher.indexIn(line); at >= 0; at = matcher.indexIn(line, at + 1)) {
            if (wholeWords && !isWholeWord(line, at, text.size()))
                continue;
            marks.marks.append({block.position() + int(at), int(text.size())});
        }
        // The deadline is checked only after a whole paragraph, so each call marks at least one.
        if (until.hasExpired())
            return block.next();
    }
    return {};
}

void PaintOccurrenceMarks(QPainter& painter, const QTextDocument& doc, const OccurrenceMarks& marks,
                          const QRectF& visible) {
    if (marks.marks.isEmpty())
        return;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    // Only the marks from the first visible paragraph on are looked at.
    const int first = qMax(0, layout->hitTest(visible.topLeft(), Qt::FuzzyHit));
    const int start = doc.findBlock(first).position();
    auto mark = std::lower_bound(marks.marks.begin(), marks.marks.end(), start,
                                 [](const OccurrenceMark& m, int position) { return m.position < position; });
    // save and restore keep the pen and brush set here out of the caller's later painting.
    painter.save();
    painter.setPen(QPen(marks.colour, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (; mark != marks.marks.end(); ++mark) {
        const QTextBlock block = doc.findBlock(mark->position);
        if (!block.isValid() || !block.layout())
            continue;
        const QRectF blockRect = layout->blockBoundingRect(block);
        // Marks are in document order, so once a paragraph starts below the view, every later one
        // does too.
        if (blockRect.top() > visible.bottom())
            break;
        const QTextLayout* lines = block.layout();
        const int from = mark->position - block.position();
        // Clamped to length - 1 so the outline stops before the paragraph separator.
        const int to = qMin(from + mark->length, block.length() - 1);
        // A mark that wraps onto the next line is outlined on each of its lines.
        for (int at = from; at < to;) {
            const QTextLine line = lines->lineForTextPosition(at);
            if (!line.isValid())
                break;
            const int lineEnd = qMin(to, line.textStart() + line.textLength());
            const double left = line.cursorToX(at), right = line.cursorToX(lineEnd);
            painter.drawRect(QRectF(blockRect.left() + qMin(left, right), blockRect.top() + line.y(),
                                    qAbs(right - left), line.height()));
            // Stops when a line makes no progress, which would otherwise repeat forever. A mark
            // from 8 to 14 on a line ending at 10 draws 8 to 10, then 10 to 14 on the next line.
            if (lineEnd <= at)
                break;
            at = lineEnd;
        }
    }
    painter.restore();
}

}  // namespace kv::editor
