/*
 * Reads and writes a table's lines in one of two modes: a single border on the table format, or a
 * width, style and brush kept per cell edge while the table's own border is 0. HasCellBorders
 * tells the modes apart, and TableBorderLine, SetTableBorderLine and CellEdgeWidth each branch on
 * it. SetCellBorders alone calls moveToCellBorders, which copies the table's line onto every cell
 * edge that lacks one. It then sets or clears the chosen edges and mirrors each onto the
 * neighbour's facing edge, all inside one edit block on the cursor.
 */
#include "editor/table/TableBorders.h"

#include "editor/table/TableCommands.h"

#include <QTextTable>

#include <algorithm>

namespace kv::editor {

namespace {

// The order in which the loops below visit a cell's edges; TableBorderLine keeps the first of
// several equally widest edges in this order.
constexpr CellEdge kEdges[] = {CellEdge::Left, CellEdge::Top, CellEdge::Right, CellEdge::Bottom};

struct EdgeProperties {
    QTextFormat::Property width, style, brush;
};

// The three format properties that hold an edge's width, style and brush. Bottom is returned after
// the switch so that every path returns a value.
EdgeProperties propertiesOf(CellEdge edge) {
    switch (edge) {
        case CellEdge::Left:
            return {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                    QTextFormat::TableCellLeftBorderBrush};
        case CellEdge::Top:
            return {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                    QTextFormat::TableCellTopBorderBrush};
        case CellEdge::Right:
            return {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                    QTextFormat::TableCellRightBorderBrush};
        case CellEdge::Bottom:
            break;
    }
    return {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
            QTextFormat::TableCellBottomBorderBrush};
}

// The edge a neighbouring cell shares with this one, e.g. a cell's Right edge is the Left edge of
// the cell beside it.
CellEdge opposite(CellEdge edge) {
    switch (edge) {
        case CellEdge::Left:
            return CellEdge::Right;
        case CellEdge::Top:
            return CellEdge::Bottom;
        case CellEdge::Right:
            return CellEdge::Left;
        case CellEdge::Bottom:
            break;
    }
    return CellEdge::Top;
}

// Every distinct cell of the whole grid, with a merged cell listed once, taken from CellsIn.
QList<QTextTableCell> allCells(const QTextTable* table) {
    return CellsIn(table, CellRange{0, table->rows(), 0, table->columns()});
}

// Draws (line given) or removes (nullptr) one edge of a cell format.
void setEdge(QTextCharFormat& format, CellEdge edge, const BorderLine* line) {
    const EdgeProperties p = propertiesOf(edge);
    // A zero or negative width counts as removal, so an explicit 0 is never written to a format.
    if (!line || line->width <= 0) {
        // Left without a width of its own, the edge falls back to the table's 0.
        format.clearProperty(p.width);
        format.clearProperty(p.style);
        format.clearProperty(p.brush);
        return;
    }
    format.setProperty(p.width, line->width);
    format.setProperty(p.style, int(line->style));
    // Always a colour of its own: an edge read back from HTML without one has an invalid colour.
    format.setProperty(p.brush, line->brush.style() == Qt::NoBrush ? QBrush(kDefaultBorderColor) : line->brush);
}

// The cell's format is a copy, so the change takes effect only when setFormat writes it back.
void setCellEdge(QTextTableCell cell, CellEdge edge, const BorderLine* line) {
    QTextCharFormat format = cell.format();
    setEdge(format, edge, line);
    cell.setFormat(format);
}

// The cell beside `cell` across `edge` at grid place (row, column), when there is one.
QTextTableCell neighbour(const QTextTable* table, int row, int column, CellEdge edge) {
    switch (edge) {
        case CellEdge::Left:
            --column;
            break;
        case CellEdge::Top:
            --row;
            break;
        case CellEdge::Right:
            ++column;
            break;
        case CellEdge::Bottom:
            ++row;
            break;
    }
    // A step off the grid gives an invalid cell, e.g. column 0 across Left becomes column -1.
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return {};
    return table->cellAt(row, column);
}

// Moves a table with one border for all cells to borders per cell edge.
BorderLine moveToCellBorders(QTextTable* table) {
    // Read before the table border is zeroed below, so the cells get the table's old width and
    // style.
    const BorderLine line = TableBorderLine(table);
    if (HasCellBorders(table))
        return line;
    QTextTableFormat format = table->format();
    // A table with border 0 also switches mode, but its cells get no edges; the line returned is
    // then TableBorderLine's 1-wide solid default.
    if (format.border() > 0) {
        for (const QTextTableCell& cell : allCells(table)) {
            QTextCharFormat cellFormat = cell.format();
            // Edges that already have a width of their own keep their line.
            for (CellEdge edge : kEdges)
                if (!cellFormat.hasProperty(propertiesOf(edge).width))
                    setEdge(cellFormat, edge, &line);
            QTextTableCell(cell).setFormat(cellFormat);
        }
    }
    format.setBorder(0);
    format.setBorderCollapse(true);  // Qt draws per-edge cell borders only collapsed
    table->setFormat(format);
    return line;
}

}  // namespace

// Per-edge mode needs the table's own border at 0 and at least one cell edge with a width
// property. An edge whose width is set to 0 counts as well.
bool HasCellBorders(const QTextTable* table) {
    if (!table || table->format().border() > 0)
        return false;
    for (const QTextTableCell& cell : allCells(table)) {
        const QTextCharFormat format = cell.format();
        for (CellEdge edge : kEdges)
            if (format.hasProperty(propertiesOf(edge).width))
                return true;
    }
    return false;
}

BorderLine TableBorderLine(const QTextTable* table) {
    BorderLine line;
    if (!table)
        return line;
    const QTextTableFormat format = table->format();
    // Table mode: the line is the table's own border.
    if (!HasCellBorders(table)) {
        line.width = format.border();
        line.style = format.borderStyle();
        line.brush = format.borderBrush();
        if (line.width <= 0) {
            // A table without lines: cell borders drawn later get a thin solid line.
            line.width = 1;
            line.style = QTextFrameFormat::BorderStyle_Solid;
        }
        return line;
    }
    // Starts at 0, so only a positive edge width replaces it; e.g. edges of width 1 and 2 give the
    // style and brush of the 2-wide edge. With no positive edge, the width stays 0.
    line.width = 0;
    for (const QTextTableCell& cell : allCells(table)) {
        const QTextTableCellFormat f = cell.format().toTableCellFormat();
        for (CellEdge edge : kEdges) {
            const EdgeProperties p = propertiesOf(edge);
            const double width = f.doubleProperty(p.width);
            if (width > line.width) {
                line.width = width;
                line.style = QTextFrameFormat::BorderStyle(f.intProperty(p.style));
                line.brush = f.brushProperty(p.brush);
            }
        }
    }
    return line;
}

void SetTableBorderLine(QTextTable* table, const BorderLine& line) {
    if (!table)
        return;
    // Table mode: only the table format changes, and a negative width is clamped to 0.
    if (!HasCellBorders(table)) {
        QTextTableFormat format = table->format();
        format.setBorder(qMax(0.0, line.width));
        format.setBorderStyle(line.style);
        format.setBorderBrush(line.brush.style() == Qt::NoBrush ? QBrush(kDefaultBorderColor) : line.brush);
        table->setFormat(format);
        return;
    }
    for (const QTextTableCell& cell : allCells(table)) {
        QTextCharFormat format = cell.format();
        // Per-edge mode restyles only edges drawn with a positive width; when `line` has no
        // positive width, setEdge clears them instead.
        for (CellEdge edge : kEdges)
            if (format.doubleProperty(propertiesOf(edge).width) > 0)
                setEdge(format, edge, &line);
        QTextTableCell(cell).setFormat(format);
    }
}

double CellEdgeWidth(const QTextTable* table, const QTextTableCell& cell, CellEdge edge) {
    const QTextCharFormat format = cell.format();
    const QTextFormat::Property width = propertiesOf(edge).width;
    // An edge without its own width is drawn with the table's border, which is 0 in per-edge mode.
    if (format.hasProperty(width))
        return format.doubleProperty(width);
    return table ? table->format().border() : 0;
}

bool SetCellBorders(QTextCursor& cursor, CellBorders borders) {
    QTextTable* table = cursor.currentTable();
    const CellRange r = CellsAt(cursor);
    // The command needs a table and a non-empty cell block at the cursor.
    if (!table || r.rowCount == 0 || r.columnCount == 0)
        return false;
    // The mode switch and every edge change form a single undo step.
    cursor.beginEditBlock();
    const BorderLine line = moveToCellBorders(table);
    // None passes nullptr, so setEdge clears every edge of the block.
    const BorderLine* drawn = borders == CellBorders::None ? nullptr : &line;
    const int lastRow = r.firstRow + r.rowCount - 1;
    const int lastColumn = r.firstColumn + r.columnCount - 1;
    for (int row = r.firstRow; row <= lastRow; ++row) {
        for (int column = r.firstColumn; column <= lastColumn; ++column) {
            for (CellEdge edge : kEdges) {
                // All and None touch every edge of every cell in the block. A single side touches
                // only that edge on the block's outer row or column, e.g. Right over columns 1..3
                // touches only the Right edges in column 3.
                bool touched = borders == CellBorders::All || borders == CellBorders::None;
                touched =
                    touched || (borders == CellBorders::Left && edge == CellEdge::Left && column == r.firstColumn);
                touched = touched || (borders == CellBorders::Right && edge == CellEdge::Right && column == lastColumn);
                touched = touched || (borders == CellBorders::Top && edge == CellEdge::Top && row == r.firstRow);
                touched = touched || (borders == CellBorders::Bottom && edge == CellEdge::Bottom && row == lastRow);
                if (!touched)
                    continue;
                // For every grid place a merged cell covers, cellAt returns that same merged cell.
                const QTextTableCell cell = table->cellAt(row, column);
                setCellEdge(cell, edge, drawn);
                // Collapsed borders: the neighbour's facing edge is the same line.
                const QTextTableCell other = neighbour(table, row, column, edge);
                // Inside a merged cell the neighbour can be the cell itself; it is skipped then.
                if (other.isValid() && other != cell)
                    setCellEdge(other, opposite(edge), drawn);
            }
        }
    }
    cursor.endEditBlock();
    return true;
}

}  // namespace kv::editor
