/*
 * Paints a fixed square, one ruler thick, in the window colour with the two edge lines the rulers
 * draw along their inner sides.
 */
#include "editor/page/RulerCorner.h"

#include "editor/page/Ruler.h"

#include <QPainter>

namespace kv::editor {

RulerCorner::RulerCorner(QWidget* parent) : QWidget(parent) {
    // Fixed to kRulerThickness both ways, so the grid's first row and column match the rulers.
    setFixedSize(kRulerThickness, kRulerThickness);
}

QSize RulerCorner::sizeHint() const {
    return {kRulerThickness, kRulerThickness};
}

void RulerCorner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    // The rulers' edge lines continue through the corner.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}

}  // namespace kv::editor
