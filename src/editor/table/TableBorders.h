#pragma once
// Cell borders. A new table draws one border around all its cells (the table's border width).
// The first cell-border command moves the table to borders kept per cell edge: every cell gets
// the table's line on its four edges and the table's own border becomes 0. An edge switched off
// then has no width of its own and falls back to the table's 0. This is what survives the
// stored HTML: Qt's HTML reader drops a zero edge width and a "none" edge style, so an edge
// switched off by an explicit 0 would be drawn again after the note is reopened.
// With collapsed borders two neighbouring cells share one line, so switching an edge changes
// the facing edge of the neighbour too.

#include <QBrush>
#include <QColor>
#include <QTextCursor>
#include <QTextFrameFormat>
#include <QTextTableCell>

class QTextTable;

namespace kv::editor {

enum class CellBorders { Left, Top, Right, Bottom, All, None };
enum class CellEdge { Left, Top, Right, Bottom };

// Left, Top, Right and Bottom draw that outer edge of the covered cell block; All draws every
// edge of the block, None removes every edge of it. False outside a table.
bool SetCellBorders(QTextCursor& cursor, CellBorders borders);

// Qt's own colour of table lines.
inline const QColor kDefaultBorderColor = QColor(Qt::darkGray);

// One kind of line of a table's borders.
struct BorderLine {
    double width = 1;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    QBrush brush;  // no brush: kDefaultBorderColor
};

// True when the table's lines are kept per cell edge.
bool HasCellBorders(const QTextTable* table);
// The line of the table: its own border, or with per-edge borders the widest drawn edge.
BorderLine TableBorderLine(const QTextTable* table);
// Gives every drawn line of the table this width, style and colour; width 0 removes them all.
void SetTableBorderLine(QTextTable* table, const BorderLine& line);
// The width an edge of a cell is drawn with: its own, else the table's border.
double CellEdgeWidth(const QTextTable* table, const QTextTableCell& cell, CellEdge edge);

}  // namespace kv::editor
