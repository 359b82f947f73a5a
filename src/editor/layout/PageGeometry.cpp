/*
 * Turns a note's page layout, view mode and zoom into on-screen page geometry, and finds the zoom
 * at which a page fits the view. PageGeometryOf computes the zoomed layout resolution and converts
 * the format's millimetres to pixels at it. pageRect, textRect and pageAt then slice the layout
 * into pages spaced by pitch. LayoutMarginsOf gives the 100 % margins plus the half-gap bands,
 * which the layout scales itself. Both builders first pass the layout through WithUsableMargins,
 * so the screen matches the printed page.
 */
#include "editor/layout/PageGeometry.h"

#include "editor/layout/MeasureUnits.h"
#include "editor/layout/PageFormats.h"
#include "editor/layout/PageMargins.h"

#include <QtMath>

namespace kv::editor {

QRectF PageGeometry::pageRect(int index) const {
    // Half a gap sits above page 0, and each later page starts one pitch further down; with a page
    // 300 high and a gap of 16, page 1 spans y 324 to 624.
    return QRectF(0, index * pitch() + gap / 2.0, page.width(), page.height());
}

QRectF PageGeometry::textRect(int index) const {
    return pageRect(index).marginsRemoved(margins);
}

int PageGeometry::pageAt(double y) const {
    // An unpaged view or a zero pitch is all one page, and a negative y clamps to page 0;
    // otherwise y 700 with pitch 316 gives page 2.
    if (!paged || pitch() <= 0)
        return 0;
    return qMax(0, int(y / pitch()));
}

QMarginsF LayoutMarginsOf(const PageLayout& given, int screenDpi) {
    const PageLayout layout = WithUsableMargins(given);
    // px converts millimetres to pixels at 100 %; a non-positive dpi falls back to 96.
    const double px = (screenDpi > 0 ? screenDpi : 96) / kMmPerInch;
    // The band is unscaled because the layout multiplies these margins by the zoom itself.
    const double band = kPageGapAt100 / 2;
    return QMarginsF(layout.marginLeft * px, layout.marginTop * px + band, layout.marginRight * px,
                     layout.marginBottom * px + band);
}

PageGeometry PageGeometryOf(const PageLayout& given, const ViewModeSettings& mode, int zoomPercent, int screenDpi) {
    const PageLayout layout = WithUsableMargins(given);
    PageGeometry g;
    const int dpi = screenDpi > 0 ? screenDpi : 96;
    // The zoom is clamped to 10..500 before rounding, and layoutDpi is at least 1. At 96 dpi, 150
    // % gives 144, and 33 % gives qRound(31.68) = 32, so zoom is the rounded ratio 32/96 rather
    // than 0.33.
    g.layoutDpi = qMax(1, qRound(dpi * qBound(kMinZoomPercent, zoomPercent, kMaxZoomPercent) / 100.0));
    g.zoom = double(g.layoutDpi) / dpi;
    const double px = g.layoutDpi / kMmPerInch;
    QSizeF mm = PageFormatSizeMm(layout.pageFormat);
    if (layout.landscape)
        mm.transpose();
    g.page = mm * px;
    g.margins = QMarginsF(layout.marginLeft, layout.marginTop, layout.marginRight, layout.marginBottom) * px;
    g.paged = mode.pageViewMode;
    g.gap = g.paged ? kPageGapAt100 * g.zoom : 0.0;
    g.boundLeftRight = mode.boundLeftRight;
    return g;
}

double FitZoomPercent(ZoomMode mode, const QSizeF& pageAt100, const QSize& view, int boundLeftRight, double gap) {
    if (mode == ZoomMode::Custom || pageAt100.width() <= 0 || pageAt100.height() <= 0)
        return 100.0;
    // The width left between the two side bounds; with a view 1000 wide, a bound of 20 and a page
    // 800 wide, this is 100 * 960 / 800 = 120.
    const double byWidth = 100.0 * (view.width() - 2 * boundLeftRight) / pageAt100.width();
    const double fit =
        mode == ZoomMode::PageWidth ? byWidth : qMin(byWidth, 100.0 * (view.height() - 2 * gap) / pageAt100.height());
    return qBound(double(kMinZoomPercent), fit, double(kMaxZoomPercent));
}

}  // namespace kv::editor
