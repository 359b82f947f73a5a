/*
 * Selects parts of the table at a cursor and reads or sets the vertical alignment of its cells.
 * Each command takes the table and the covered cell range from the cursor, and gives up with false
 * or nullopt when there is no table or the range is empty. The commands then work in row and
 * column numbers, and selectBlock turns such a block back into a cursor selection.
 * SetCellVerticalAlignment changes every covered cell inside one edit block, so the change undoes
 * as a single step.
 */
#include "editor/table/TableLayoutCommands.h"

#include "editor/table/TableCommands.h"

#include <QTextTable>

namespace kv::editor {

namespace {

// Selects the block of cells from (r0, c0) to (r1, c1). A single cell is selected by its
// content, as a cell selection needs two cells.
void selectBlock(QTextCursor& cursor, QTextTable* table, int r0, int c0, int r1, int c1) {
    const QTextTableCell first = table->cellAt(r0, c0);
    const QTextTableCell last = table->cellAt(r1, c1);
    // The two cells are equal when the block is one cell, for example TablePart::Cell, or
    // TablePart::Table in a 1×1 table.
    if (first == last) {
        cursor.setPosition(first.firstCursorPosition().position());
        cursor.setPosition(first.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return;
    }
    // With the anchor and the position in two different cells of one table, the cursor selects the
    // rectangle of cells between them, so the first position of the last cell is enough.
    cursor.setPosition(first.firstCursorPosition().position());
    cursor.setPosition(last.firstCursorPosition().position(), QTextCursor::KeepAnchor);
}

}  // namespace

bool SelectTablePart(QTextCursor& cursor, TablePart part) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    // An empty covered range is refused just like a cursor outside a table.
    if (!table || r.rowCount == 0 || r.columnCount == 0)
        return false;
    switch (part) {
        case TablePart::Cell: {
            const QTextTableCell cell = table->cellAt(cursor.position());
            // When the cursor position yields no valid cell, the first covered cell is used
            // instead.
            const QTextTableCell at = cell.isValid() ? cell : table->cellAt(r.firstRow, r.firstColumn);
            selectBlock(cursor, table, at.row(), at.column(), at.row(), at.column());
            break;
        }
        case TablePart::Columns:
            // Every row of the covered columns. For example, covered columns 1–2 in a 4-row table
            // select (0,1) to (3,2).
            selectBlock(cursor, table, 0, r.firstColumn, table->rows() - 1, r.firstColumn + r.columnCount - 1);
            break;
        case TablePart::Rows:
            // Every column of the covered rows, from column 0 to the last one.
            selectBlock(cursor, table, r.firstRow, 0, r.firstRow + r.rowCount - 1, table->columns() - 1);
            break;
        case TablePart::Table:
            selectBlock(cursor, table, 0, 0, table->rows() - 1, table->columns() - 1);
            break;
    }
    return true;
}

std::optional<CellVerticalAlignment> CellVerticalAlignmentAt(const QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table)
        return std::nullopt;
    QTextTableCell cell = table->cellAt(cursor.position());
    if (!cell.isValid()) {
        const CellRange r = CellsAt(cursor);
        cell = table->cellAt(r.firstRow, r.firstColumn);
    }
    if (!cell.isValid())
        return std::nullopt;
    // Any other value, including no value at all, reads as Default.
    switch (cell.format().verticalAlignment()) {
        case QTextCharFormat::AlignTop:
            return CellVerticalAlignment::Top;
        case QTextCharFormat::AlignMiddle:
            return CellVerticalAlignment::Middle;
        case QTextCharFormat::AlignBottom:
            return CellVerticalAlignment::Bottom;
        default:
            return CellVerticalAlignment::Default;
    }
}

bool SetCellVerticalAlignment(QTextCursor& cursor, CellVerticalAlignment alignment) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    if (!table || r.rowCount == 0 || r.columnCount == 0)
        return false;
    // The edit block makes the whole loop one undo step.
    cursor.beginEditBlock();
    for (QTextTableCell cell : CellsIn(table, r)) {
        QTextCharFormat format = cell.format();
        switch (alignment) {
            case CellVerticalAlignment::Default:
                // Clearing the property, rather than setting a value, leaves the cell with no
                // alignment of its own.
                format.clearProperty(QTextFormat::TextVerticalAlignment);
                break;
            case CellVerticalAlignment::Top:
                format.setVerticalAlignment(QTextCharFormat::AlignTop);
                break;
            case CellVerticalAlignment::Middle:
                format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                break;
            case CellVerticalAlignment::Bottom:
                format.setVerticalAlignment(QTextCharFormat::AlignBottom);
                break;
        }
        cell.setFormat(format);
    }
    cursor.endEditBlock();
    return true;
}

}  // namespace kv::editor
