#pragma once
// The Table commands on a rich-text cursor: insert a table of a given size, insert and delete
// rows and columns, merge and split cells, delete the table. They work on the table at the
// cursor (and on the cells of a cell selection) and return false when there is none, so that
// the menu can stay in step with updateActions().

#include <QList>
#include <QTextCursor>
#include <QTextTableCell>

class QTextTable;

namespace kv::editor {

inline constexpr int kMaxTableRows = 1000;
inline constexpr int kMaxTableColumns = 63;

// A bordered table of `rows` x `columns` empty cells at the cursor, the cursor in its first
// cell; nullptr for a size out of 1..kMaxTableRows x 1..kMaxTableColumns.
QTextTable* InsertTable(QTextCursor& cursor, int rows, int columns);

// The cells the cursor covers: the selected cell block, else the cell at the cursor.
struct CellRange {
    int firstRow = 0, rowCount = 0, firstColumn = 0, columnCount = 0;
};
CellRange CellsAt(const QTextCursor& cursor);
// The distinct cells of `table` within `range`, row by row; a merged cell once.
QList<QTextTableCell> CellsIn(const QTextTable* table, const CellRange& range);

bool InsertRows(QTextCursor& cursor, bool below);
bool InsertColumns(QTextCursor& cursor, bool right);
// Deleting every row or every column deletes the table. Merged cells entirely within the
// deleted rows (columns) go with them.
bool DeleteRows(QTextCursor& cursor);
bool DeleteColumns(QTextCursor& cursor);
// Removes rows from..from+count-1, merged cells within them included.
void RemoveTableRows(QTextTable* table, int from, int count);
// Merges the selected cells into one; false without a selection of two or more cells.
bool MergeCells(QTextCursor& cursor);
// Splits a merged cell at the cursor back into single cells; false when it is not merged.
bool SplitCell(QTextCursor& cursor);
bool DeleteTable(QTextCursor& cursor);

}  // namespace kv::editor
