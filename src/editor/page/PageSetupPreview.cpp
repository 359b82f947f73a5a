/*
 * Draws a scaled picture of the page for the page setup dialog from a copy of the layout, which
 * setPageLayout() replaces and repaints. The paper and the text area are drawn in one scale from
 * millimetres to pixels, and both are outlined in red while MarginsLeaveText rejects the layout.
 */
#include "editor/page/PageSetupPreview.h"

#include "editor/layout/PageFormats.h"
#include "editor/layout/PageMargins.h"

#include <QPainter>

namespace kv::editor {

PageSetupPreview::PageSetupPreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 120);
}

void PageSetupPreview::setPageLayout(const PageLayout& layout) {
    m_layout = layout;
    update();
}

QSize PageSetupPreview::sizeHint() const {
    return {160, 160};
}

void PageSetupPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF page = PageFormatSizeMm(m_layout.pageFormat);
    if (m_layout.landscape)
        page.transpose();
    // With a format of no size, nothing is drawn at all; this also keeps the scale below from
    // dividing by zero.
    if (page.isEmpty())
        return;
    const QRectF room = QRectF(rect()).adjusted(8, 8, -8, -8);
    // The page fits inside the widget, inset by 8 px, at its own aspect ratio. For example, a 210
    // × 297 mm page in a 160 × 160 widget: room is 144 × 144, scale = min(0.686, 0.485) = 0.485,
    // and the page is drawn at about 102 × 144, centred.
    const double scale = std::min(room.width() / page.width(), room.height() / page.height());
    const QSizeF shown = page * scale;
    const QRectF paper(room.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
    // The dark copy, offset by 3 px and drawn before the white page, shows as a shadow to the
    // lower right.
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Dark));
    painter.fillRect(paper, Qt::white);
    // A red edge when the margins leave too little text.
    const bool fits = MarginsLeaveText(m_layout);
    painter.setPen(fits ? palette().color(QPalette::Shadow) : QColor(Qt::red));
    painter.drawRect(paper);

    // Margins are in millimetres, so they take the same scale as the page; a left margin of 20 mm
    // at scale 0.485 is about 9.7 px.
    const QRectF text = paper.adjusted(m_layout.marginLeft * scale, m_layout.marginTop * scale,
                                       -m_layout.marginRight * scale, -m_layout.marginBottom * scale);
    // Margins that meet or cross leave a text area of no size, which is not framed.
    if (text.width() > 0 && text.height() > 0) {
        // The text area framed, and grey lines standing for the text.
        painter.setPen(QPen(fits ? QColor(0x90, 0x90, 0x90) : QColor(Qt::red), 1, Qt::DashLine));
        painter.drawRect(text);
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        for (double y = text.top() + 4; y < text.bottom() - 2; y += 4)
            painter.drawLine(QPointF(text.left() + 2, y), QPointF(text.right() - 2, y));
    }
}

}  // namespace kv::editor
