/*
 * A grid widget for choosing a table size with the mouse or the keyboard. It draws m_shownRows ×
 * m_shownColumns cells and highlights the top-left m_rows × m_columns block. Mouse moves and arrow
 * keys go through mark(), which clamps the marked size, grows the grid to one row and column past
 * it, and emits grown when the grid gets bigger. picked sends the marked size on a left-button
 * release inside the grid or on Return or Enter, and Escape emits cancelled. reset returns to the
 * starting grid with nothing marked, and leaving the widget clears the marking.
 */
#include "editor/table/TableSizePicker.h"

#include "i18n/Translator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kv::editor {

namespace {

// kMargin is the space around the grid in pixels.
constexpr int kCell = 18;  // pixels per cell, border included
constexpr int kMargin = 4;

}  // namespace

TableSizePicker::TableSizePicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TableSizePicker"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize TableSizePicker::sizeHint() const {
    // The +1 makes room for the outline of the last cell, and the label sits below the grid. For
    // example, 10 shown columns give 8 + 180 + 1 = 189 pixels of width.
    return {2 * kMargin + m_shownColumns * kCell + 1, 2 * kMargin + m_shownRows * kCell + 1 + labelHeight()};
}

int TableSizePicker::labelHeight() const {
    return fontMetrics().height() + kMargin;
}

QString TableSizePicker::label() const {
    // With nothing marked, the label shows the insert-table title instead of a size.
    if (m_rows == 0 || m_columns == 0)
        return i18n::asTitle(i18n::text("pages.insertTable"));
    return i18n::text("tables.pickerSize").arg(m_rows).arg(m_columns);
}

// The centre pixel of a 0-based cell. For example, (0, 0) gives (13, 13).
QPoint TableSizePicker::cellCenter(int row, int column) const {
    return {kMargin + column * kCell + kCell / 2, kMargin + row * kCell + kCell / 2};
}

// Returns a 1-based (column, row), so a null point means the position is outside the grid. For
// example, position (40, 10) gives x 36 and y 6, which is (3, 1).
QPoint TableSizePicker::cellAt(const QPoint& pos) const {
    const int x = pos.x() - kMargin, y = pos.y() - kMargin;
    if (x < 0 || y < 0 || x >= m_shownColumns * kCell || y >= m_shownRows * kCell)
        return {};
    return {x / kCell + 1, y / kCell + 1};  // (column, row)
}

void TableSizePicker::mark(int rows, int columns) {
    rows = qBound(0, rows, kMaxShownRows);
    columns = qBound(0, columns, kMaxShownColumns);
    // A zero on either side clears both, so a half-marked block never shows.
    if (rows == 0 || columns == 0)
        rows = columns = 0;
    // One more row and column than marked stay in view, so that the mouse can go on growing it.
    const int shownRows = qBound(m_shownRows, rows + 1, kMaxShownRows);
    const int shownColumns = qBound(m_shownColumns, columns + 1, kMaxShownColumns);
    const bool grew = shownRows != m_shownRows || shownColumns != m_shownColumns;
    m_shownRows = shownRows;
    m_shownColumns = shownColumns;
    m_rows = rows;
    m_columns = columns;
    // Geometry and size are only updated when the grid grew. grown lets the holder of the picker
    // react to the new size.
    if (grew) {
        updateGeometry();
        resize(sizeHint());
        emit grown();
    }
    update();
}

void TableSizePicker::reset() {
    m_shownRows = kStartRows;
    m_shownColumns = kStartColumns;
    m_rows = m_columns = 0;
    updateGeometry();
    resize(sizeHint());
    update();
}

void TableSizePicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.window());
    for (int r = 0; r < m_shownRows; ++r) {
        for (int c = 0; c < m_shownColumns; ++c) {
            // Each cell is drawn inset by one pixel, leaving a gap between neighbours.
            const QRect cell(kMargin + c * kCell + 1, kMargin + r * kCell + 1, kCell - 2, kCell - 2);
            const bool marked = r < m_rows && c < m_columns;
            p.fillRect(cell, marked ? pal.highlight() : pal.base());
            p.setPen(marked ? pal.color(QPalette::Highlight).darker(130) : pal.color(QPalette::Mid));
            p.drawRect(cell);
        }
    }
    p.setPen(pal.color(QPalette::WindowText));
    // The label fills the width below the last row of cells.
    const QRect text(kMargin, kMargin + m_shownRows * kCell + 1, width() - 2 * kMargin, labelHeight());
    p.drawText(text, Qt::AlignCenter, label());
}

void TableSizePicker::mouseMoveEvent(QMouseEvent* event) {
    const QPoint cell = cellAt(event->position().toPoint());
    // cellAt returns (column, row), so y is passed as the row count.
    if (!cell.isNull())
        mark(cell.y(), cell.x());
}

void TableSizePicker::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release inside the grid picks a size.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.isNull())
        return;
    mark(cell.y(), cell.x());
    emit picked(m_rows, m_columns);
}

void TableSizePicker::leaveEvent(QEvent*) {
    // Leaving the grid unmarks it, so that a click elsewhere picks nothing by surprise.
    m_rows = m_columns = 0;
    update();
}

void TableSizePicker::keyPressEvent(QKeyEvent* event) {
    // Starts from 1 so the arrow keys work with nothing marked. From nothing, Right or Down marks
    // 1×1, and Left and Up never go below 1.
    const int rows = qMax(1, m_rows), columns = qMax(1, m_columns);
    const bool first = m_rows == 0;
    switch (event->key()) {
        case Qt::Key_Right:
            mark(rows, first ? 1 : columns + 1);
            break;
        case Qt::Key_Left:
            mark(rows, qMax(1, columns - 1));
            break;
        case Qt::Key_Down:
            mark(first ? 1 : rows + 1, columns);
            break;
        case Qt::Key_Up:
            mark(qMax(1, rows - 1), columns);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return with nothing marked picks nothing, but the key is still accepted.
            if (m_rows > 0)
                emit picked(m_rows, m_columns);
            break;
        case Qt::Key_Escape:
            emit cancelled();
            break;
        default:
            // Other keys go to the base class and return before the accept below.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace kv::editor
