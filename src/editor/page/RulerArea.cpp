/*
 * Places the corner, the two rulers and the central widget in a two-by-two grid with no spacing,
 * and forwards the ruler choice and the unit to both rulers.
 */
#include "editor/page/RulerArea.h"

#include "editor/page/Ruler.h"
#include "editor/page/RulerCorner.h"

#include <QGridLayout>

namespace kv::editor {

RulerArea::RulerArea(QWidget* central, QWidget* parent)
    : QWidget(parent)
    , m_central(central)
    , m_horizontal(new Ruler(Qt::Horizontal, this))
    , m_vertical(new Ruler(Qt::Vertical, this))
    , m_corner(new RulerCorner(this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_corner, 0, 0);
    grid->addWidget(m_horizontal, 0, 1);
    grid->addWidget(m_vertical, 1, 0);
    if (m_central)
        grid->addWidget(m_central, 1, 1);
    // Only row 1 and column 1 stretch, so the rulers keep their fixed thickness and the central
    // widget takes all extra space.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // Applies the initial m_rulers, so visibility and menu checks agree from the start.
    setRulers(m_rulers);
}

void RulerArea::setRulers(Rulers rulers) {
    m_rulers = rulers;
    m_horizontal->setVisible(rulers.horizontal);
    m_vertical->setVisible(rulers.vertical);
    m_corner->setVisible(rulers.horizontal && rulers.vertical);
    m_horizontal->setRulers(rulers);
    m_vertical->setRulers(rulers);
}

void RulerArea::setUnit(int code) {
    m_horizontal->setUnit(code);
    m_vertical->setUnit(code);
}

}  // namespace kv::editor
