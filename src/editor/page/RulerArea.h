#pragma once
// Lays out a central widget (the page view) with a horizontal ruler above it, a vertical ruler
// to its left and the corner box between them, shown only while both rulers are.

#include "editor/layout/ViewSettings.h"

#include <QWidget>

namespace kv::editor {

class Ruler;
class RulerCorner;

class RulerArea : public QWidget {
    Q_OBJECT
public:
    // Takes `central` into its layout (and so becomes its parent).
    explicit RulerArea(QWidget* central, QWidget* parent = nullptr);

    // Shows and hides the rulers and the corner; the rulers' menus check the same.
    void setRulers(Rulers rulers);
    Rulers rulers() const { return m_rulers; }
    // Both rulers in the same unit (the document's).
    void setUnit(int code);

    Ruler* horizontal() const { return m_horizontal; }
    Ruler* vertical() const { return m_vertical; }
    RulerCorner* corner() const { return m_corner; }
    QWidget* central() const { return m_central; }

private:
    QWidget* m_central;
    Ruler* m_horizontal;
    Ruler* m_vertical;
    RulerCorner* m_corner;
    Rulers m_rulers;
};

}  // namespace kv::editor
