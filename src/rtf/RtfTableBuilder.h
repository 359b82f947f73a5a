#pragma once
// Builds QTextTables from the cell and row marks of an RTF body. The table grows as text
// arrives: a row is added when the first cell of a row gets text, a column when a row has more
// cells than the table so far. The row definition (\trowd ... \cellx) may come before or after
// the cells; it is applied when the row ends: widths, merges, borders, shading.
//
// Each table is built in a document of its own and put into the target whole when it ends:
// every change of a table's frames makes the text document walk all of its frames again, so
// building cell by cell in a long document took time in the square of the tables it held.

#include "rtf/RtfReaderState.h"

#include <QTextCursor>

#include <memory>

class QTextDocument;
class QTextTable;

namespace kv::rtf {

class RtfTableBuilder {
public:
    RtfTableBuilder();
    ~RtfTableBuilder();
    RtfTableBuilder(const RtfTableBuilder&) = delete;
    RtfTableBuilder& operator=(const RtfTableBuilder&) = delete;

    bool active() const { return m_table != nullptr; }
    // Puts the cursor into the current cell, starting the table or a row where needed.
    void enterCell(QTextCursor& cursor);
    // \cell: the next text goes into the next cell.
    void endCell();
    // \row: applies the row definition.
    void endRow(const RowDef& row, const QList<QColor>& colors);
    // Text outside the table: the table is complete, goes into the target at the place the
    // cursor had when the table began, and the cursor goes after it.
    void leave(QTextCursor& cursor);

private:
    struct Merge {
        int row, column, rows, columns;
    };
    void applyMerges();
    // Rows whose cells end at different places (a title cell as wide as two below it) are set
    // on one grid of every right edge the rows have, each cell spanning the columns it covers.
    void alignRowsOnOneGrid();

    std::unique_ptr<QTextDocument> m_scratch;  // the table being built
    QTextCursor m_outer;                       // where it goes in the target
    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_rowOpen = false;
    int m_cursorRow = -1, m_cursorColumn = -1;
    QList<int> m_verticalStart;  // per column: the row where a vertical merge began, or -1
    QList<Merge> m_merges;
    QList<QList<int>> m_rowRights;  // per row: the right edges of its cells in twips, as defined
};

}  // namespace kv::rtf
