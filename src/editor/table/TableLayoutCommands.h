#pragma once
// Table commands that select parts of a table or change how its cells lay out their content:
// select the cell, the columns, the rows or the whole table at the cursor, and the vertical
// alignment of the cells the cursor covers (see CellsAt).

#include <QTextCursor>

#include <optional>

namespace kv::editor {

enum class TablePart { Cell, Columns, Rows, Table };

// Selects the cell at the cursor (its content), or every cell of the columns or rows the
// cursor covers, or of the whole table; false outside a table.
bool SelectTablePart(QTextCursor& cursor, TablePart part);

enum class CellVerticalAlignment { Default, Top, Middle, Bottom };

// The vertical alignment of the cell at the cursor; nullopt outside a table.
std::optional<CellVerticalAlignment> CellVerticalAlignmentAt(const QTextCursor& cursor);
// Sets it for every covered cell; Default removes the setting, so the cell follows the table.
bool SetCellVerticalAlignment(QTextCursor& cursor, CellVerticalAlignment alignment);

}  // namespace kv::editor
