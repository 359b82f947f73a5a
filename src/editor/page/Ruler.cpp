/*
 * Draws a ruler for one axis of the page view and turns drags of its two margin boundaries into
 * marginsChanged. The setters hold the geometry (scale, page offset, page length, margins,
 * marker), and each repaints only when a value really changes. paintEvent draws the page strip
 * from that state and hands only the part of the page inside the widget to paintTicks. A drag runs
 * through mousePressEvent, mouseMoveEvent and mouseReleaseEvent, which share m_dragging,
 * m_grabOffset and the margins from before the drag; setMargins cancels a drag. The context menu
 * is a RulerMenu whose signals are passed straight on.
 */
#include "editor/page/Ruler.h"

#include "editor/layout/MeasureUnits.h"
#include "editor/layout/PageMargins.h"
#include "editor/page/RulerMenu.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace kv::editor {

namespace {
// How near a boundary the mouse must be to grab it.
constexpr double kGrabDistancePx = 3.0;
// The page strip leaves this much of the bar free on either side.
constexpr double kStripInsetPx = 3.0;

const QColor kMarginColour(0xc8, 0xc8, 0xc8);
const QColor kTextColour(Qt::white);
}  // namespace

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_pixelsPerMm(PixelsPerMm(kLogicalDpi, 100))
    , m_menu(new RulerMenu(this)) {
    // Mouse tracking delivers moves with no button held, so the cursor can change over a boundary
    // before any press.
    setMouseTracking(true);
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                                                : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
    // The menu's choices are forwarded unchanged; the ruler itself does not act on them.
    connect(m_menu, &RulerMenu::rulersChoiceChanged, this, &Ruler::rulersChoiceChanged);
    connect(m_menu, &RulerMenu::unitChosen, this, &Ruler::unitChosen);
}

void Ruler::setUnit(int code) {
    // The code goes through MeasureUnitOf and back, so the code stored and checked is one that
    // UnitCode produces; the menu is told even when the code is unchanged.
    code = UnitCode(MeasureUnitOf(code));
    m_menu->setUnit(code);
    if (code != m_unit) {
        m_unit = code;
        update();
    }
}

// A NaN scale is turned away too, because the test is written as not-greater-than-zero and every
// comparison with NaN is false.
void Ruler::setPixelsPerMm(double pixelsPerMm) {
    // A zero or negative scale would divide by zero when a position is turned back into mm.
    if (!(pixelsPerMm > 0) || pixelsPerMm == m_pixelsPerMm)
        return;
    m_pixelsPerMm = pixelsPerMm;
    update();
}

void Ruler::setPageOffset(double px) {
    if (px != m_pageOffset) {
        m_pageOffset = px;
        update();
    }
}

void Ruler::setPageLength(double mm) {
    // A negative length becomes 0, so in paintEvent pageEnd is never before pageStart.
    mm = std::max(0.0, mm);
    if (mm != m_pageLengthMm) {
        m_pageLengthMm = mm;
        update();
    }
}

void Ruler::setMargins(double startMm, double endMm) {
    // A drag in progress gives way: the owner's margins are the real ones.
    m_dragging = Edge::None;
    // Negative margins are raised to 0; margins that together exceed the page are kept, and
    // paintEvent then draws no white text area.
    startMm = std::max(0.0, startMm);
    endMm = std::max(0.0, endMm);
    if (startMm != m_startMm || endMm != m_endMm) {
        m_startMm = startMm;
        m_endMm = endMm;
        update();
    }
}

// std::optional compares presence and value together, so going from a place to none, or back, also
// repaints.
void Ruler::setMarker(std::optional<double> px) {
    if (px != m_marker) {
        m_marker = px;
        update();
    }
}

void Ruler::setRulers(Rulers rulers) {
    m_menu->setRulers(rulers);
}

double Ruler::textStartPx() const {
    // Example: offset 100 px, 4 px per mm and a 20 mm start margin give 100 + 20 × 4 = 180 px.
    return m_pageOffset + m_startMm * m_pixelsPerMm;
}

double Ruler::textEndPx() const {
    // The end boundary is also measured from the page start: a 210 mm page with a 20 mm end
    // margin, offset 100 and 4 px per mm, puts it at 100 + 190 × 4 = 860 px.
    return m_pageOffset + (m_pageLengthMm - m_endMm) * m_pixelsPerMm;
}

QSize Ruler::sizeHint() const {
    return m_orientation == Qt::Horizontal ? QSize(200, kRulerThickness) : QSize(kRulerThickness, 200);
}

QSize Ruler::minimumSizeHint() const {
    return m_orientation == Qt::Horizontal ? QSize(0, kRulerThickness) : QSize(kRulerThickness, 0);
}

double Ruler::along(const QPointF& point) const {
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

// Example with boundaries at 180 and 860 px: a point at 182 is 2 px from the start, within
// kGrabDistancePx, so Start; a point at 190 is more than 3 px from both, so None.
Ruler::Edge Ruler::edgeAt(double px) const {
    const double toStart = std::abs(px - textStartPx());
    const double toEnd = std::abs(px - textEndPx());
    if (std::min(toStart, toEnd) > kGrabDistancePx)
        return Edge::None;
    // Boundaries drawn on top of each other: the nearer one, the start on a tie.
    return toStart <= toEnd ? Edge::Start : Edge::End;
}

void Ruler::dragTo(double px) {
    // The boundary keeps its distance from the mouse, so grabbing it a little off does not
    // make it jump.
    const double mm = (px - m_grabOffset - m_pageOffset) / m_pixelsPerMm;
    // mm is a place on the page counted from its start; it is the start margin as it stands, while
    // the end margin is the page length minus it. Example: offset 100, 4 px per mm, grab offset 2,
    // mouse at 182 gives (182 − 2 − 100) / 4 = 20 mm before ClampMargin.
    if (m_dragging == Edge::Start)
        m_startMm = ClampMargin(mm, m_endMm, m_pageLengthMm);
    else
        m_endMm = ClampMargin(m_pageLengthMm - mm, m_startMm, m_pageLengthMm);
    update();
}

void Ruler::updateCursor(Edge edge) {
    if (edge == Edge::None)
        unsetCursor();
    else
        setCursor(m_orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void Ruler::mousePressEvent(QMouseEvent* event) {
    // Only the left button can grab; any other press, or a left press away from both boundaries,
    // goes to QWidget's handling.
    const Edge edge = event->button() == Qt::LeftButton ? edgeAt(along(event->position())) : Edge::None;
    if (edge == Edge::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = edge;
    // Example: a press at 182 with the start boundary at 180 stores 2, and dragTo then keeps the
    // boundary 2 px before the mouse.
    m_grabOffset = along(event->position()) - (edge == Edge::Start ? textStartPx() : textEndPx());
    // The margins from before the drag, compared on release so that a press and release without
    // movement emits nothing.
    m_dragFromStart = m_startMm;
    m_dragFromEnd = m_endMm;
    event->accept();
}

void Ruler::mouseMoveEvent(QMouseEvent* event) {
    // While dragging, the cursor is not updated; the boundary follows the mouse instead.
    if (m_dragging != Edge::None) {
        dragTo(along(event->position()));
        return;
    }
    updateCursor(edgeAt(along(event->position())));
}

void Ruler::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging == Edge::None || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release position is applied once more, so the final margins match where the button went
    // up even without a last move event.
    dragTo(along(event->position()));
    m_dragging = Edge::None;
    // The dragged margins stay drawn after the release; a later setMargins from the owner replaces
    // them.
    if (m_startMm != m_dragFromStart || m_endMm != m_dragFromEnd)
        emit marginsChanged(m_startMm, m_endMm);
}

void Ruler::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens at the event's screen position, and the event is accepted so that it goes no
    // further.
    m_menu->popup(event->globalPos());
    event->accept();
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double thickness = horizontal ? height() : width();
    // A rectangle given along and across the ruler.
    auto band = [&](double from, double to, double acrossFrom, double acrossTo) {
        return horizontal ? QRectF(from, acrossFrom, to - from, acrossTo - acrossFrom)
                          : QRectF(acrossFrom, from, acrossTo - acrossFrom, to - from);
    };

    painter.fillRect(rect(), palette().color(QPalette::Window));
    const double pageStart = m_pageOffset;
    const double pageEnd = m_pageOffset + m_pageLengthMm * m_pixelsPerMm;
    const double stripFrom = kStripInsetPx, stripTo = thickness - kStripInsetPx;
    const double textStart = textStartPx(), textEnd = textEndPx();
    // The whole page is filled in the margin colour and the text area is painted over it; when the
    // margins meet or cross, textEnd is not past textStart and only the margin colour shows.
    painter.fillRect(band(pageStart, pageEnd, stripFrom, stripTo), kMarginColour);
    if (textEnd > textStart)
        painter.fillRect(band(textStart, textEnd, stripFrom, stripTo), kTextColour);

    // Ticks are drawn only for the part of the page inside the widget: a page spanning −300 to 900
    // px on a 600 px ruler passes 0 to 600, so the tick loop walks no off-screen steps.
    if (pageEnd > 0 && pageStart < length)
        paintTicks(painter, std::max(pageStart, 0.0), std::min(pageEnd, length));

    if (m_marker) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidthF(1.5);
        painter.setPen(pen);
        const double at = *m_marker;
        painter.drawLine(horizontal ? QLineF(at, stripFrom, at, stripTo) : QLineF(stripFrom, at, stripTo, at));
    }
    painter.setPen(palette().color(QPalette::Mid));
    // The edge line sits half a pixel in from the far side, so a one-pixel pen covers exactly the
    // last row or column of pixels.
    painter.drawLine(horizontal ? QLineF(0, thickness - 0.5, length, thickness - 0.5)
                                : QLineF(thickness - 0.5, 0, thickness - 0.5, length));
}

// Ticks fall at whole multiples of the minor step from the text start, so 0 lands on the start
// margin. Every minorPerMajor-th one is a major tick that carries a label in place of a line.
void Ruler::paintTicks(QPainter& painter, double from, double to) {
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double thickness = horizontal ? height() : width();
    const MeasureUnit unit = MeasureUnitOf(m_unit);
    const TickPlan plan = RulerTickPlan(unit, m_pixelsPerMm);
    const double pxPerUnit = MmPerUnit(unit) * m_pixelsPerMm;
    const double minorPx = plan.minor() * pxPerUnit;
    const double origin = textStartPx();
    if (!(minorPx >= 1.0))  // a scale too small to draw: no ticks rather than millions
        return;
    // Ticks are counted in minor steps from the text start so that no error builds up.
    const auto first = static_cast<long long>(std::ceil((from - origin) / minorPx));
    // Example: origin 180, minorPx 10, and a visible span from 100 to 600 give first = ceil(−8) =
    // −8 and last = floor(42) = 42, so the indices run from inside the margin on into the text
    // area.
    const auto last = static_cast<long long>(std::floor((to - origin) / minorPx));

    QFont labelFont = font();
    // The label size follows the ruler thickness, 42 percent of it but at least 7 px; a 22 px
    // ruler gives int(9.24) = 9 px.
    labelFont.setPixelSize(std::max(7, int(thickness * 0.42)));
    painter.setFont(labelFont);
    painter.setPen(palette().color(QPalette::WindowText));
    const double middle = thickness / 2;
    // Minor ticks give way to the labels; the widest label is at one end or the other.
    const QFontMetricsF metrics(labelFont);
    const double widest = std::max(metrics.horizontalAdvance(TickLabel(first * plan.minor())),
                                   metrics.horizontalAdvance(TickLabel(last * plan.minor())));
    // The clearance is half the widest label plus 2 px; a minor tick nearer a major tick than this
    // would run into its label.
    const double clearance = widest / 2 + 2;
    for (long long i = first; i <= last; ++i) {
        const double at = origin + i * minorPx;
        if (i % plan.minorPerMajor == 0) {
            // The integer division is exact because i is a multiple of minorPerMajor, so negative
            // indices give negative labels such as −1.
            const QString label = TickLabel(double(i / plan.minorPerMajor) * plan.major);
            painter.save();
            painter.translate(horizontal ? QPointF(at, middle) : QPointF(middle, at));
            if (!horizontal)
                painter.rotate(-90);
            // The text box is centred on the tick, 80 px long and as deep as the ruler; on the
            // vertical ruler the rotation turns it to run along the bar.
            const QRectF box(-40, -thickness / 2, 80, thickness);
            // A measure reads left to right in every language: "-1", never "1-".
            QTextOption option(Qt::AlignCenter);
            option.setTextDirection(Qt::LeftToRight);
            painter.drawText(box, label, option);
            painter.restore();
            continue;
        }
        // C++ % keeps the sign of i, so the remainder is made non-negative: i = −3 with 4 per
        // major gives −3, then 1, and the nearer major tick is min(1, 3) = 1 step away.
        const long long fromMajor = ((i % plan.minorPerMajor) + plan.minorPerMajor) % plan.minorPerMajor;
        if (std::min(fromMajor, plan.minorPerMajor - fromMajor) * minorPx < clearance)
            continue;
        // The half-way tick of an even division stands out from the others.
        const bool half = plan.minorPerMajor % 2 == 0 && i % (plan.minorPerMajor / 2) == 0;
        // A half-way tick reaches 20 percent of the thickness on each side of the middle, any
        // other minor tick 10 percent.
        const double reach = thickness * (half ? 0.2 : 0.1);
        const QLineF tick = horizontal ? QLineF(at, middle - reach, at, middle + reach)
                                       : QLineF(middle - reach, at, middle + reach, at);
        painter.drawLine(tick);
    }
}

}  // namespace kv::editor
