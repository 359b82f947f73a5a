/*
 * Paints guides over the laid-out text that the document itself does not store. PaintAnchorMarks
 * walks blocks from the one at the top of `visible` until a block starts below it, and draws a
 * green triangle at the start of each fragment that carries anchor names. PaintTableGridLines
 * gathers every table by recursing through the frames and skips tables that have a visible border
 * or lie off screen. For the rest, it derives row and column edges from where each cell's text
 * sits and draws a dotted rectangle per cell, spans included. Both save and restore the painter
 * state.
 */
#include "editor/note/TextMarks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace kv::editor {

namespace {

// The tables anywhere below `frame`, in document order.
void collectTables(QTextFrame* frame, QList<QTextTable*>& tables) {
    // Depth-first, with each table listed before the tables nested inside it; every child frame is
    // searched, so tables inside boxes or other tables are found too.
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
        collectTables(child, tables);
    }
}

}  // namespace

void PaintAnchorMarks(QPainter& painter, const QTextDocument& document, const QRectF& visible, double zoom) {
    const QTextDocument* doc = &document;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const int start = layout->hitTest(visible.topLeft(), Qt::FuzzyHit);
    // Five pixels per zoom unit, but at least 3: zoom 0.5 gives 3, zoom 2 gives 10.
    const double size = qMax(3.0, 5 * zoom);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 128, 0));
    for (QTextBlock block = doc->findBlock(qMax(0, start)); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        // Blocks lie top to bottom, so the first block starting below the visible area ends the
        // walk.
        if (rect.top() > visible.bottom())
            break;
        const QTextLayout* lines = block.layout();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().anchorNames().isEmpty())
                continue;
            const int inBlock = fragment.position() - block.position();
            const QTextLine line = lines->lineForTextPosition(inBlock);
            if (!line.isValid())
                continue;
            // Line positions are relative to the block, so they are offset by the block's
            // rectangle. The triangle's tip points right, at (size, size / 2) from the anchor's
            // top.
            const QPointF at(rect.left() + line.cursorToX(inBlock), rect.top() + line.y());
            const QPointF flag[] = {at, at + QPointF(size, size / 2), at + QPointF(0, size)};
            painter.drawPolygon(flag, 3);
        }
    }
    painter.restore();
}

void PaintTableGridLines(QPainter& painter, const QTextDocument& document, const QRectF& visible, double zoom) {
    const QTextDocument* doc = &document;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QList<QTextTable*> tables;
    collectTables(doc->rootFrame(), tables);
    painter.save();
    painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
    for (QTextTable* table : tables) {
        const QTextTableFormat format = table->format();
        if (format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None)
            continue;
        const QRectF frame = layout->frameBoundingRect(table);
        if (!frame.intersects(visible))
            continue;
        // The text edit tells where each cell's text is; the cell edges are around it.
        const double padding = format.cellPadding() * zoom;
        const int rows = table->rows(), columns = table->columns();
        // Starting at the far edges lets the last entries, left[columns] and top[rows], serve as
        // the closing edges. The minimum over a column's cells gives that column's left edge.
        // Example: a frame from 0 to 200 with cell text at 5 and 105 and padding 5 gives left =
        // {0, 100, 200}.
        QList<double> left(columns + 1, frame.right()), top(rows + 1, frame.bottom());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // For a position covered by a span, cellAt returns the spanning cell, whose own
                // row or column differs, so only a cell's first position counts.
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QRectF text = layout->blockBoundingRect(cell.firstCursorPosition().block());
                left[c] = qMin(left[c], text.left() - padding);
                top[r] = qMin(top[r], text.top() - padding);
            }
        left[0] = frame.left();
        top[0] = frame.top();
        for (int r = 0; r < rows; ++r) {
            if (top[r] > visible.bottom() || top[r + 1] < visible.top())
                continue;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                // The span is clamped to the table size, and the rectangle reaches the edges just
                // past the span.
                const int right = qMin(columns, c + cell.columnSpan()), bottom = qMin(rows, r + cell.rowSpan());
                painter.drawRect(QRectF(QPointF(left[c], top[r]), QPointF(left[right], top[bottom])));
            }
        }
    }
    painter.restore();
}

}  // namespace kv::editor
