#pragma once
// Every occurrence of a text in a document, for the outlines the find bar draws around them.
// Marks live beside the document, never in it, so they are never saved.

#include <QColor>
#include <QList>
#include <QString>

class QDeadlineTimer;
class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;

namespace kv::editor {

struct OccurrenceMark {
    int position = 0;  // document position of the first character
    int length = 0;
};

struct OccurrenceMarks {
    QList<OccurrenceMark> marks;  // in document order; overlapping occurrences each have one
    QColor colour = Qt::red;
};

// Appends a mark for every occurrence of `text` in every paragraph of `doc` (table cells
// included); a search goes on one character after the start of the previous match, so
// overlapping occurrences are all found. Returns how many were added.
int MarkOccurrences(const QTextDocument& doc, const QString& text, bool wholeWords, bool matchCase,
                    OccurrenceMarks& marks);

// The same, a slice at a time: marks paragraphs from `from` on until `until` expires (always at
// least one paragraph), so that a long note can be marked without holding the window. Returns the
// paragraph to go on from, invalid once the document is done.
QTextBlock MarkOccurrencesFrom(QTextBlock from, const QString& text, bool wholeWords, bool matchCase,
                               QDeadlineTimer until, OccurrenceMarks& marks);

// Outlines the marks that lie in `visible` (layout coordinates).
void PaintOccurrenceMarks(QPainter& painter, const QTextDocument& doc, const OccurrenceMarks& marks,
                          const QRectF& visible);

}  // namespace kv::editor
