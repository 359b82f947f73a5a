#pragma once
// The drop-down grid of the Insert Table tool button: a grid of cells on which the mouse (or
// the arrow keys) marks rows x columns from the top left corner, and a click (or Enter) picks
// that size. The grid starts small and grows while the mouse reaches its last row or column.

#include <QWidget>

namespace kv::editor {

class TableSizePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartRows = 8;
    static constexpr int kStartColumns = 10;
    // Larger tables are made with the Insert Table dialog.
    static constexpr int kMaxShownRows = 20;
    static constexpr int kMaxShownColumns = 20;

    explicit TableSizePicker(QWidget* parent = nullptr);

    int shownRows() const { return m_shownRows; }
    int shownColumns() const { return m_shownColumns; }
    // The marked size; 0 x 0 when nothing is marked.
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // Marks a size, growing the grid to show it (within the limits).
    void mark(int rows, int columns);
    // Back to the small grid with nothing marked, as on each opening.
    void reset();
    // The middle of the cell at (row, column), counted from 0: where a click marks that cell.
    QPoint cellCenter(int row, int column) const;

    QSize sizeHint() const override;

signals:
    void picked(int rows, int columns);
    // Escape was pressed.
    void cancelled();
    // The grid grew; a menu holding it has to resize.
    void grown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The cell (1-based rows and columns) under a point; 0 x 0 outside the grid.
    QPoint cellAt(const QPoint& pos) const;
    QString label() const;
    int labelHeight() const;

    int m_shownRows = kStartRows;
    int m_shownColumns = kStartColumns;
    int m_rows = 0;
    int m_columns = 0;
};

}  // namespace kv::editor
