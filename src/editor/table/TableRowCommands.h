#pragma once
// Table commands that move or reshape whole rows: sort rows by a column, turn a table into
// tab-separated paragraphs, and split a table in two. Rows keep their cells' formats and rich
// content, as the cells are moved as document fragments.

#include <QTextCursor>

namespace kv::editor {

struct TableSortOptions {
    int column = 0;  // from 0
    bool descending = false;
    bool headerRow = false;  // the table's first row stays on top
};

// Sorts the rows the cursor covers when they are two or more, else all rows of the table, by
// the text of one column: case-insensitive, numbers in natural order ("2" before "10"), rows
// with equal text in their former order. False outside a table, for a column out of range or
// when a cell of those rows is merged (a merged cell cannot move with one row).
bool SortTableRows(QTextCursor& cursor, const TableSortOptions& options);

// Replaces the table by paragraphs, one per row, cells separated by a tab; the paragraphs of a
// cell are joined by a space, character formats and pictures kept. The cursor ends at the
// start of the first of them.
bool ConvertTableToText(QTextCursor& cursor);

// Cuts the table before the cursor's row: the rows from there on become a new table after an
// empty paragraph. False outside a table and in its first row. A merged cell across the cut
// is split first; its content stays above.
bool SplitTable(QTextCursor& cursor);

}  // namespace kv::editor
