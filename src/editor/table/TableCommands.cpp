/*
 * Carries out the table commands on a QTextCursor using QTextTable's own row, column, merge and
 * split operations. CellsAt turns the cursor into a CellRange: either the selected cell block, or
 * the single cell at the cursor with its spans. The row and column commands work on that range.
 * CellsIn lists the distinct cells of a range, and splitCellsInside uses it to split merged cells
 * that lie wholly inside rows or columns about to be removed. Deleting every row or column goes to
 * DeleteTable instead.
 */
#include "editor/table/TableCommands.h"

#include <QSet>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

namespace kv::editor {

QTextTable* InsertTable(QTextCursor& cursor, int rows, int columns) {
    // The size is checked before any edit, so a size out of range leaves the document untouched.
    if (rows < 1 || rows > kMaxTableRows || columns < 1 || columns > kMaxTableColumns)
        return nullptr;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Collapsed from the start, which is the mode Qt needs to draw per-edge cell borders.
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Leaving the list and inserting the table form one undo step.
    cursor.beginEditBlock();
    if (QTextList* list = cursor.currentList()) {
        // A table does not belong into a list item: the cells would copy the item's bullet.
        // It goes into a plain paragraph after the item (the item itself when it is empty).
        if (cursor.block().length() > 1) {
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertBlock();
        }
        // The block leaves the list, and its indent and object index are then reset to those of a
        // plain paragraph.
        list->remove(cursor.block());
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        plain.setObjectIndex(-1);
        cursor.setBlockFormat(plain);
    }
    QTextTable* table = cursor.insertTable(rows, columns, format);
    cursor.endEditBlock();
    return table;
}

CellRange CellsAt(const QTextCursor& cursor) {
    CellRange range;
    QTextTable* table = cursor.currentTable();
    if (!table)
        return range;
    // A selection inside one cell gives no positive row and column counts, so the single cell at
    // the cursor is used instead.
    if (cursor.hasSelection()) {
        cursor.selectedTableCells(&range.firstRow, &range.rowCount, &range.firstColumn, &range.columnCount);
        if (range.rowCount > 0 && range.columnCount > 0)
            return range;
    }
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return {};
    // A merged cell reports its whole span, e.g. a cell at row 1, column 2 spanning two rows gives
    // {1, 2, 2, 1}.
    return {cell.row(), cell.rowSpan(), cell.column(), cell.columnSpan()};
}

QList<QTextTableCell> CellsIn(const QTextTable* table, const CellRange& range) {
    QList<QTextTableCell> cells;
    if (!table)
        return cells;
    QSet<int> seen;  // a merged cell by its first position
    for (int row = range.firstRow; row < range.firstRow + range.rowCount; ++row) {
        for (int column = range.firstColumn; column < range.firstColumn + range.columnCount; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // Each grid place of a merged cell returns the same cell, and its first position
            // identifies it, e.g. a 2x2 merged cell met four times is listed once.
            if (cell.isValid() && !seen.contains(cell.firstPosition())) {
                seen.insert(cell.firstPosition());
                cells.append(cell);
            }
        }
    }
    return cells;
}

namespace {

// Qt leaves rows (columns) behind when it removes them together with a cell merged across
// exactly those rows (columns); such cells are split first.
void splitCellsInside(QTextTable* table, const CellRange& range) {
    for (const QTextTableCell& cell : CellsIn(table, range)) {
        // E.g. when rows 2..3 are removed, a cell at row 2 spanning two rows is inside (2 + 2 <=
        // 4), while one spanning three rows is not and stays merged.
        const bool rowsInside =
            cell.row() >= range.firstRow && cell.row() + cell.rowSpan() <= range.firstRow + range.rowCount;
        const bool columnsInside = cell.column() >= range.firstColumn &&
                                   cell.column() + cell.columnSpan() <= range.firstColumn + range.columnCount;
        if (rowsInside && columnsInside && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
            table->splitCell(cell.row(), cell.column(), 1, 1);
    }
}

}  // namespace

bool InsertRows(QTextCursor& cursor, bool below) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    if (!table || r.rowCount == 0)
        return false;
    // Inserts as many rows as the range covers, either above its first row or below its last row.
    table->insertRows(below ? r.firstRow + r.rowCount : r.firstRow, r.rowCount);
    return true;
}

bool InsertColumns(QTextCursor& cursor, bool right) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    // Refused when the added columns would go past kMaxTableColumns.
    if (!table || r.columnCount == 0 || table->columns() + r.columnCount > kMaxTableColumns)
        return false;
    table->insertColumns(right ? r.firstColumn + r.columnCount : r.firstColumn, r.columnCount);
    return true;
}

bool DeleteRows(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    if (!table || r.rowCount == 0)
        return false;
    // Covering every row deletes the whole table rather than leaving an empty one.
    if (r.rowCount >= table->rows())
        return DeleteTable(cursor);
    RemoveTableRows(table, r.firstRow, r.rowCount);
    return true;
}

void RemoveTableRows(QTextTable* table, int from, int count) {
    // The range spans every column, so merged cells inside these rows are split before removal.
    splitCellsInside(table, CellRange{from, count, 0, table->columns()});
    table->removeRows(from, count);
}

bool DeleteColumns(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    if (!table || r.columnCount == 0)
        return false;
    if (r.columnCount >= table->columns())
        return DeleteTable(cursor);
    // The range spans every row, so merged cells inside these columns are split before removal.
    splitCellsInside(table, CellRange{0, table->rows(), r.firstColumn, r.columnCount});
    table->removeColumns(r.firstColumn, r.columnCount);
    return true;
}

bool MergeCells(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table || !cursor.hasSelection())
        return false;
    const CellRange r = CellsAt(cursor);
    // At least two grid places are needed, e.g. a 1x2 block; a lone unmerged cell gives 1 and is
    // refused.
    if (r.rowCount * r.columnCount < 2)
        return false;
    table->mergeCells(r.firstRow, r.firstColumn, r.rowCount, r.columnCount);
    return true;
}

bool SplitCell(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid() || (cell.rowSpan() == 1 && cell.columnSpan() == 1))
        return false;
    // Split back into single 1x1 cells at the merged cell's top-left place.
    table->splitCell(cell.row(), cell.column(), 1, 1);
    return true;
}

bool DeleteTable(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    QTextCursor c(cursor.document());
    // Extending the selection from one position before the first cell to one position after the
    // last cell covers the table's frame, so the whole table is removed.
    c.setPosition(table->firstPosition() - 1);
    c.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // Leaves the caller's cursor where the table was.
    cursor.setPosition(c.position());
    return true;
}

}  // namespace kv::editor
