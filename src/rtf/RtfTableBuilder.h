#pragma once
// Builds QTextTables from the cell and row marks of an RTF body. The table grows as text
// arrives: a row is added when the first cell of a row gets text, a column when a row has more
// cells than the table so far. The row definition (\trowd ... \cellx) may come before or after
// the cells; it is applied when the row ends: widths, merges, borders, shading.

#include "rtf/RtfReaderState.h"

#include <QTextCursor>

class QTextTable;

namespace kv::rtf {

class RtfTableBuilder {
public:
    bool active() const { return m_table != nullptr; }
    // Puts the cursor into the current cell, starting the table or a row where needed.
    void enterCell(QTextCursor& cursor);
    // \cell: the next text goes into the next cell.
    void endCell();
    // \row: applies the row definition.
    void endRow(const RowDef& row, const QList<QColor>& colors);
    // Text outside the table: the table is complete and the cursor goes after it.
    void leave(QTextCursor& cursor);

private:
    struct Merge {
        int row, column, rows, columns;
    };
    void applyMerges();

    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_rowOpen = false;
    int m_cursorRow = -1, m_cursorColumn = -1;
    QList<int> m_verticalStart;  // per column: the row where a vertical merge began, or -1
    QList<Merge> m_merges;
};

}  // namespace kv::rtf
