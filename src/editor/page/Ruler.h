#pragma once
// A ruler beside the page view, horizontal (above) or vertical (left). It shows the page at its
// on-screen place: the margins shaded, the text area white, ticks and numbers in the document's
// unit counted from the start of the text (0 at the left or top margin, negative into it), and
// a marker at the caret. Dragging a margin boundary proposes new margins; the owner applies
// them (setMargins) or not. Its context menu chooses the rulers shown and the unit.
//
// All positions along the ruler are in this widget's coordinates (x for a horizontal ruler,
// y for a vertical one); lengths on the page are in millimetres.

#include "editor/layout/ViewSettings.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace kv::editor {

class RulerMenu;

inline constexpr int kRulerThickness = 22;

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    // The unit code of PageLayout::unit (0 inches ... 5 points); also checks it in the menu.
    void setUnit(int code);
    int unit() const { return m_unit; }
    // Screen pixels per millimetre of the page, zoom included; a scale that is not positive is
    // ignored.
    void setPixelsPerMm(double pixelsPerMm);
    double pixelsPerMm() const { return m_pixelsPerMm; }
    // Where the page starts along the ruler (moves with scrolling; for the vertical ruler, the
    // top of the current page).
    void setPageOffset(double px);
    double pageOffset() const { return m_pageOffset; }
    void setPageLength(double mm);
    double pageLength() const { return m_pageLengthMm; }
    // Left and right (top and bottom) margins.
    void setMargins(double startMm, double endMm);
    double marginStart() const { return m_startMm; }
    double marginEnd() const { return m_endMm; }
    // The caret's place along the ruler; nothing hides the marker.
    void setMarker(std::optional<double> px);
    std::optional<double> marker() const { return m_marker; }
    // The check states of the context menu.
    void setRulers(Rulers rulers);

    RulerMenu* menu() const { return m_menu; }
    // Where a margin boundary sits along the ruler.
    double textStartPx() const;
    double textEndPx() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A margin boundary was dragged and let go: the margins asked for, already kept at or above
    // 0 and leaving at least 10 mm of text.
    void marginsChanged(double startMm, double endMm);
    void rulersChoiceChanged(Rulers rulers);
    void unitChosen(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Edge { None, Start, End };

    double along(const QPointF& point) const;
    Edge edgeAt(double px) const;
    void dragTo(double px);
    void updateCursor(Edge edge);
    void paintTicks(QPainter& painter, double pageStart, double pageEnd);

    Qt::Orientation m_orientation;
    int m_unit = 1;
    double m_pixelsPerMm;
    double m_pageOffset = 0;
    double m_pageLengthMm = 210;
    double m_startMm = 20, m_endMm = 20;
    std::optional<double> m_marker;
    RulerMenu* m_menu;

    Edge m_dragging = Edge::None;
    double m_grabOffset = 0;  // mouse minus boundary when the drag began
    double m_dragFromStart = 0, m_dragFromEnd = 0;
};

}  // namespace kv::editor
