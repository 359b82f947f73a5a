/*
 * Builds each RTF table in a scratch QTextDocument and moves it into the target in one piece. The
 * reader calls enterCell before any cell text, endCell at \cell, endRow at \row, and leave when
 * body text comes outside the table. enterCell starts the table and its rows lazily. endRow turns
 * the row definition into column widths and cell formats, and records merges. leave first moves
 * rows whose cell edges differ onto one grid, then applies the merges and inserts the table at the
 * place saved when it began. m_table points into m_scratch, so the two are replaced or dropped
 * together.
 */
#include "rtf/RtfTableBuilder.h"

#include "rtf/RtfDocument.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>

namespace kv::rtf {
namespace {

// RTF allows 63 cells in a row; more cells end up in the last column.
constexpr int kMaxColumns = 63;
constexpr int kMaxCellTwips = 31680;  // 22 inches

// Every new table starts with a collapsed 1-pixel solid border, no cell spacing and 3 pixels of
// padding; endRow adds per-cell borders on top of this.
QTextTableFormat tableFormat() {
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    return format;
}

// An index of -1 or one beyond the colour table gives an invalid QColor, which callers take as no
// colour.
QColor colorAt(const QList<QColor>& colors, int index) {
    return index >= 0 && index < colors.size() ? colors.at(index) : QColor();
}

void setBorder(QTextTableCellFormat& format, QTextFormat::Property widthProperty, const BorderDef& border,
               const QList<QColor>& colors) {
    if (!border.on)
        return;
    // The twips width is held to 1..1000 before conversion and the result to at least one pixel,
    // so a zero or huge \brdrw still gives a bounded, visible line. An automatic or unknown colour
    // draws black.
    const qreal width = std::max<qreal>(1.0, twipsToPixels(std::clamp(border.width, 1, 1000)));
    const QColor color = colorAt(colors, border.color);
    const QBrush brush(color.isValid() ? color : QColor(Qt::black));
    // Any property other than top, left or bottom sets the right side.
    switch (widthProperty) {
        case QTextFormat::TableCellTopBorder:
            format.setTopBorder(width), format.setTopBorderBrush(brush);
            format.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        case QTextFormat::TableCellLeftBorder:
            format.setLeftBorder(width), format.setLeftBorderBrush(brush);
            format.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        case QTextFormat::TableCellBottomBorder:
            format.setBottomBorder(width), format.setBottomBorderBrush(brush);
            format.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        default:
            format.setRightBorder(width), format.setRightBorderBrush(brush);
            format.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
    }
}

}  // namespace

RtfTableBuilder::RtfTableBuilder() = default;
RtfTableBuilder::~RtfTableBuilder() = default;

// The first call of a table saves the target cursor and builds a one-cell table in a fresh
// document with the target's default font. After a \row the next call opens a new row. m_cursorRow
// is reset to -1 so the cursor is always moved into the first cell.
void RtfTableBuilder::enterCell(QTextCursor& cursor) {
    if (!m_table) {
        m_outer = cursor;
        m_scratch = std::make_unique<QTextDocument>();
        m_scratch->setDefaultFont(cursor.document()->defaultFont());
        QTextCursor start(m_scratch.get());
        m_table = start.insertTable(1, 1, tableFormat());
        m_row = 0;
        m_column = 0;
        m_rowOpen = true;
        m_cursorRow = m_cursorColumn = -1;
        m_verticalStart.clear();
        m_merges.clear();
        m_rowRights.clear();
    } else if (!m_rowOpen) {
        m_table->appendRows(1);
        m_row = m_table->rows() - 1;
        m_column = 0;
        m_rowOpen = true;
    }
    // A 64th cell and any after it reuse the last of the 63 columns, so their text is appended
    // there.
    if (m_column >= m_table->columns()) {
        if (m_table->columns() < kMaxColumns)
            m_table->appendColumns(1);
        m_column = m_table->columns() - 1;
    }
    // While text stays in the same cell the cursor is left where the caller moved it; it is sent
    // to the cell's end only when the cell changes.
    if (m_cursorRow == m_row && m_cursorColumn == m_column)
        return;
    cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
    m_cursorRow = m_row;
    m_cursorColumn = m_column;
}

// Stops at the last allowed column, as enterCell does, so surplus cells keep writing into the 63rd
// column.
void RtfTableBuilder::endCell() {
    if (m_table && m_column < kMaxColumns - 1)
        ++m_column;
}

// Does nothing outside a table. The row's cells, at most 63, widen the table when it has fewer
// columns.
void RtfTableBuilder::endRow(const RowDef& row, const QList<QColor>& colors) {
    if (!m_table)
        return;
    const int cells = std::min<int>(row.cells.size(), kMaxColumns);
    if (cells > m_table->columns())
        m_table->appendColumns(cells - m_table->columns());
    // Widths: the widest row defines them.
    QTextTableFormat format = m_table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (m_rowRights.size() <= m_row)
        m_rowRights.resize(m_row + 1);
    m_rowRights[m_row].clear();
    int previous = 0;
    for (int i = 0; i < cells; ++i) {
        // Each right edge is kept at least 15 twips past the previous one and within 22 inches:
        // \cellx 1000, 1000, 3000 become 1000, 1015, 3000, giving widths of 1000, 15 and 1985
        // twips. The edges are also kept in m_rowRights for alignRowsOnOneGrid.
        const int right = std::clamp(row.cells.at(i).right, previous + 15, kMaxCellTwips);
        m_rowRights[m_row].append(right);
        const QTextLength width(QTextLength::FixedLength, twipsToPixels(right - previous));
        // Each row writes the widths of the columns it defines; columns it lacks keep the values
        // set before.
        if (i < widths.size())
            widths[i] = width;
        else
            widths.append(width);
        previous = right;
    }
    // Columns that no row has defined get a variable length, so the constraint list matches the
    // column count.
    while (widths.size() < m_table->columns())
        widths.append(QTextLength());
    format.setColumnWidthConstraints(widths);
    // A positive \trleft becomes the table's left margin, capped at 22 inches; zero or a negative
    // value leaves the margin unchanged.
    if (row.left > 0)
        format.setLeftMargin(twipsToPixels(std::min(row.left, kMaxCellTwips)));
    m_table->setFormat(format);

    // m_verticalStart grows with the table, and new columns start with no vertical merge open.
    if (m_verticalStart.size() < m_table->columns())
        m_verticalStart.resize(m_table->columns(), -1);
    for (int i = 0; i < cells; ++i) {
        const CellDef& def = row.cells.at(i);
        QTextTableCell cell = m_table->cellAt(m_row, i);
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        // Only a valid colour-table entry shades the cell; -1 or an out-of-range index leaves the
        // background alone.
        if (const QColor shade = colorAt(colors, def.shading); shade.isValid())
            cellFormat.setBackground(shade);
        if (def.verticalAlign == 1)
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        else if (def.verticalAlign == 2)
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
        setBorder(cellFormat, QTextFormat::TableCellTopBorder, def.top, colors);
        setBorder(cellFormat, QTextFormat::TableCellLeftBorder, def.left, colors);
        setBorder(cellFormat, QTextFormat::TableCellBottomBorder, def.bottom, colors);
        setBorder(cellFormat, QTextFormat::TableCellRightBorder, def.right_, colors);
        cell.setFormat(cellFormat);
        // \clmgf followed by \clmrg cells is one merge: first, merged, merged gives a span of 3
        // columns on this row. A lone \clmgf records nothing.
        if (def.mergeFirst) {
            int span = 1;
            while (i + span < cells && row.cells.at(i + span).merged)
                ++span;
            if (span > 1)
                m_merges.append({m_row, i, 1, span});
        }
        // A vertical merge is recorded again on each continuing row. \clvmgf on row 0 and \clvmrg
        // on rows 1 and 2 record (row 0, 2 rows) and then (row 0, 3 rows), and applyMerges keeps
        // the taller. A \clvmrg with no open start, or any other cell, closes the column's merge.
        if (def.vMergeFirst) {
            m_verticalStart[i] = m_row;
        } else if (def.vMerged && m_verticalStart[i] >= 0) {
            // Extends the merge begun above; the last extension wins.
            m_merges.append({m_verticalStart[i], i, m_row - m_verticalStart[i] + 1, 1});
        } else {
            m_verticalStart[i] = -1;
        }
    }
    // The next enterCell appends a row.
    m_rowOpen = false;
}

void RtfTableBuilder::applyMerges() {
    // Vertical merges were recorded once per row they reach: only the tallest of each counts.
    for (int i = 0; i < m_merges.size(); ++i) {
        const Merge& m = m_merges.at(i);
        bool superseded = false;
        for (int j = i + 1; j < m_merges.size(); ++j) {
            const Merge& later = m_merges.at(j);
            // A later merge from the same cell, with the same width but more rows, replaces this
            // one.
            if (later.row == m.row && later.column == m.column && later.columns == m.columns && later.rows > m.rows)
                superseded = true;
        }
        // Merges that reach beyond the table are dropped rather than passed to mergeCells.
        if (!superseded && m.row + m.rows <= m_table->rows() && m.column + m.columns <= m_table->columns())
            m_table->mergeCells(m.row, m.column, m.rows, m.columns);
    }
    m_merges.clear();
}

void RtfTableBuilder::alignRowsOnOneGrid() {
    // Edges closer than this are one edge: writers round their twips differently row by row.
    constexpr int kSameEdge = 20;
    // Example: row 0 ends at 6000, and row 1 ends at 3000 and 6010. The sorted edges 3000, 6000,
    // 6010 collapse to 3000 and 6000. Row 0's single cell spans grid columns 0..1, and row 1's
    // cells land on columns 0 and 1. The result is widths of 3000 and 3000 twips and one merge
    // over row 0.
    QList<int> grid;
    for (const QList<int>& rights : std::as_const(m_rowRights))
        grid.append(rights);
    std::sort(grid.begin(), grid.end());
    QList<int> edges;
    for (const int edge : std::as_const(grid))
        if (edges.isEmpty() || edge - edges.last() > kSameEdge)
            edges.append(edge);
    // Maps a right edge to the first grid edge no more than 20 twips below it, clamped to the last
    // column; 6010 looks up 5990 and finds 6000, at index 1.
    const auto column = [&edges](int right) {
        const auto at = std::lower_bound(edges.begin(), edges.end(), right - kSameEdge);
        return int(std::min<qsizetype>(at - edges.begin(), edges.size() - 1));
    };
    bool uniform = true;
    for (const QList<int>& rights : std::as_const(m_rowRights))
        uniform = uniform && (rights.isEmpty() || rights.size() == edges.size());
    // The grid is left alone when every row with defined edges has as many edges as the grid, when
    // the grid would exceed 63 columns, or when some row never reached endRow.
    if (uniform || edges.size() > kMaxColumns || m_table->rows() != m_rowRights.size())
        return;

    // The cells of each row, as (first column, last column) on the grid.
    QList<QList<std::pair<int, int>>> spans(m_table->rows());
    for (int r = 0; r < m_table->rows(); ++r) {
        const QList<int>& rights = m_rowRights.at(r);
        int first = 0;
        for (int c = 0; c < m_table->columns(); ++c) {
            // Table columns beyond a row's defined cells collapse onto the column after the
            // previous cell, or onto the last column, never before it, so each span starts at or
            // after the previous one's end.
            int last = c < rights.size() ? column(rights.at(c)) : std::min<int>(first, edges.size() - 1);
            last = std::max(last, std::min<int>(first, edges.size() - 1));
            spans[r].append({std::min<int>(first, edges.size() - 1), last});
            first = last + 1;
        }
    }
    // The grid table is built in another document with the same default font and table format, and
    // with one fixed width per grid column.
    auto grid2 = std::make_unique<QTextDocument>();
    grid2->setDefaultFont(m_scratch->defaultFont());
    QTextTableFormat format = m_table->format();
    QList<QTextLength> widths;
    int previous = 0;
    for (const int edge : std::as_const(edges)) {
        widths.append(QTextLength(QTextLength::FixedLength, twipsToPixels(edge - previous)));
        previous = edge;
    }
    format.setColumnWidthConstraints(widths);
    QTextCursor start(grid2.get());
    QTextTable* table = start.insertTable(m_table->rows(), int(edges.size()), format);
    QList<Merge> merges;
    for (int r = 0; r < m_table->rows(); ++r) {
        for (int c = 0; c < m_table->columns(); ++c) {
            const QTextTableCell from = m_table->cellAt(r, c);
            const auto [first, last] = spans[r][c];
            QTextTableCell to = table->cellAt(r, first);
            // Each old cell's text is copied as a fragment. When two old cells land in the same
            // grid cell, the second starts a new block after the first.
            QTextCursor text = from.firstCursorPosition();
            text.setPosition(from.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            if (text.hasSelection()) {
                QTextCursor into = to.lastCursorPosition();
                if (into.position() > to.firstPosition())
                    into.insertBlock();
                into.insertFragment(text.selection());
            }
            // Only the first old cell that lands on a grid cell gives it its format.
            if (c == 0 || first != spans[r][c - 1].first)
                to.setFormat(from.format());
            // A cell spanning several grid columns becomes a one-row merge.
            if (last > first)
                merges.append({r, first, 1, last - first + 1});
        }
    }
    // Merges made by the file itself, moved onto the grid.
    for (const Merge& m : std::as_const(m_merges)) {
        // Merges from \clmgf or \clvmgf are re-expressed in grid columns, from the first grid
        // column of their first cell to the last grid column of their last cell; those outside the
        // spans are dropped.
        if (m.row >= spans.size() || m.column + m.columns - 1 >= spans[m.row].size())
            continue;
        const int first = spans[m.row][m.column].first;
        const int last = spans[m.row][m.column + m.columns - 1].second;
        merges.append({m.row, first, m.rows, last - first + 1});
    }
    // The old document and its table are destroyed here; from now on m_table and m_scratch refer
    // to the grid.
    m_merges = merges;
    m_table = table;
    m_scratch = std::move(grid2);
}

void RtfTableBuilder::leave(QTextCursor& cursor) {
    if (!m_table)
        return;
    // The grid comes before the merges because alignRowsOnOneGrid rewrites m_merges in grid
    // columns.
    alignRowsOnOneGrid();
    applyMerges();
    QTextCursor whole(m_scratch.get());
    // The selection reaches one position beyond the table on each side, so the fragment holds the
    // table frame itself and not just the text of its cells.
    whole.setPosition(m_table->firstPosition() - 1);
    whole.setPosition(m_table->lastPosition() + 1, QTextCursor::KeepAnchor);
    // The cursor goes back to where the table began; after insertFragment it stands after the
    // table.
    cursor = m_outer;
    cursor.insertFragment(whole.selection());
    // With m_table cleared, active() is false and the next enterCell starts a new table.
    m_table = nullptr;
    m_scratch.reset();
    m_outer = QTextCursor();
    m_rowOpen = false;
}

}  // namespace kv::rtf
