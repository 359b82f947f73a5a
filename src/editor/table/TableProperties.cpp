/*
 * Converts between the format and border line of the table at a cursor and one TableProperties
 * value. ReadTableProperties maps the width type, the horizontal alignment, the lines, the colours
 * and the spacing into the value. WriteTableProperties brings each value into range, writes the
 * table format, then writes the border line, all inside one edit block. In both directions an
 * invalid colour stands for "default" for lines and "none" for the background.
 */
#include "editor/table/TableProperties.h"

#include "editor/table/TableBorders.h"

#include <QTextTable>

namespace kv::editor {

std::optional<TableProperties> ReadTableProperties(const QTextCursor& cursor) {
    const QTextTable* table = cursor.currentTable();
    if (!table)
        return std::nullopt;
    const QTextTableFormat format = table->format();
    TableProperties p;
    const QTextLength width = format.width();
    // The three QTextLength types map one to one onto the three width modes; an automatic width
    // reads as 0.
    switch (width.type()) {
        case QTextLength::PercentageLength:
            p.widthMode = TableProperties::WidthMode::Percent;
            p.width = width.rawValue();
            break;
        case QTextLength::FixedLength:
            p.widthMode = TableProperties::WidthMode::Pixels;
            p.width = width.rawValue();
            break;
        case QTextLength::VariableLength:
            p.widthMode = TableProperties::WidthMode::Automatic;
            p.width = 0;
            break;
    }
    // Only the horizontal bits count. Center is tested before Right, and anything else reads as
    // Left; for example, AlignJustify gives Left.
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    p.alignment = horizontal & Qt::AlignHCenter ? TableProperties::Alignment::Center
                  : horizontal & Qt::AlignRight ? TableProperties::Alignment::Right
                                                : TableProperties::Alignment::Left;
    // A table without lines reads as width 0, whatever line cell borders would get.
    const bool lines = format.border() > 0 || HasCellBorders(table);
    const BorderLine line = TableBorderLine(table);
    p.borderWidth = lines ? line.width : 0;
    p.borderStyle = line.style;
    // A line with no brush and a line in the default colour both read as an invalid colour, the
    // value TableProperties uses for the default grey.
    const QColor color = line.brush.style() == Qt::NoBrush ? QColor() : line.brush.color();
    p.borderColor = color == kDefaultBorderColor ? QColor() : color;
    p.cellPadding = format.cellPadding();
    p.cellSpacing = format.cellSpacing();
    // A background with no brush reads as an invalid colour, meaning none.
    p.background = format.background().style() == Qt::NoBrush ? QColor() : format.background().color();
    p.headerRowCount = format.headerRowCount();
    return p;
}

bool WriteTableProperties(QTextCursor& cursor, const TableProperties& p) {
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    cursor.beginEditBlock();
    QTextTableFormat format = table->format();
    switch (p.widthMode) {
        case TableProperties::WidthMode::Automatic:
            // A default QTextLength is a variable length, which ReadTableProperties reads back as
            // Automatic.
            format.setWidth(QTextLength());
            break;
        case TableProperties::WidthMode::Percent:
            // Percentages are kept within 1–100. For example, 150 becomes 100 and 0 becomes 1.
            format.setWidth(QTextLength(QTextLength::PercentageLength, qBound(1.0, p.width, 100.0)));
            break;
        case TableProperties::WidthMode::Pixels:
            format.setWidth(QTextLength(QTextLength::FixedLength, qBound(1.0, p.width, kMaxTableLength)));
            break;
    }
    switch (p.alignment) {
        case TableProperties::Alignment::Left:
            format.setAlignment(Qt::AlignLeft);
            break;
        case TableProperties::Alignment::Center:
            format.setAlignment(Qt::AlignHCenter);
            break;
        case TableProperties::Alignment::Right:
            format.setAlignment(Qt::AlignRight);
            break;
    }
    format.setCellPadding(qBound(0.0, p.cellPadding, kMaxTableLength));
    format.setCellSpacing(qBound(0.0, p.cellSpacing, kMaxTableLength));
    if (p.background.isValid())
        format.setBackground(p.background);
    else
        format.clearBackground();
    // For example, 5 header rows on a 3-row table become 3.
    format.setHeaderRowCount(qBound(0, p.headerRowCount, table->rows()));
    // Lines collapse into one between cells, as in a new table, unless cells are spaced apart.
    // Qt draws per-edge cell borders only collapsed, so such a table stays collapsed.
    format.setBorderCollapse(format.cellSpacing() == 0 || HasCellBorders(table));
    // The format is written before SetTableBorderLine, so anything that call sets on the table is
    // not replaced by the format built here.
    table->setFormat(format);

    BorderLine line;
    // The border width is brought into 0–kMaxTableLength. An invalid colour is passed as an empty
    // brush.
    line.width = qBound(0.0, p.borderWidth, kMaxTableLength);
    line.style = p.borderStyle;
    line.brush = p.borderColor.isValid() ? QBrush(p.borderColor) : QBrush();
    SetTableBorderLine(table, line);
    cursor.endEditBlock();
    return true;
}

}  // namespace kv::editor
