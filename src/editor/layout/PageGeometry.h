#pragma once
// Where the page view puts pages on screen. The body is laid out at a resolution of
// `screenDpi * zoom`, so that text, pictures and table measures scale with the zoom, and cut
// into pages of `pitch` pixels: the page itself plus the gap to the next one. Half the gap is
// added to the top and bottom margins the layout sees, so the text of page k starts exactly
// at its top margin and the gaps fall between the drawn pages.

#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <QMarginsF>
#include <QRectF>
#include <QSize>

namespace kv::editor {

struct PageGeometry {
    double zoom = 1.0;       // 1.0 is 100 %
    int layoutDpi = 96;      // the resolution the body is laid out at
    QSizeF page;             // one page on screen, pixels
    QMarginsF margins;       // page margins on screen, pixels
    double gap = 0;          // between two pages, pixels
    int boundLeftRight = 0;  // space left and right of the page
    bool paged = false;      // the body is cut into pages

    double pitch() const { return page.height() + gap; }
    // Page `index` (0-based) in layout coordinates.
    QRectF pageRect(int index) const;
    // The text area of page `index`, layout coordinates.
    QRectF textRect(int index) const;
    // The 0-based page holding layout position `y`.
    int pageAt(double y) const;
    // The text width, screen pixels.
    double textWidth() const { return page.width() - margins.left() - margins.right(); }
};

// The gap between two pages at 100 %; it scales with the zoom.
inline constexpr double kPageGapAt100 = 16.0;

// Margins the layout applies to every page, in the screen's pixels at 100 % (the layout scales
// them by the zoom itself): the page margins plus half the gap above and below. They do not
// depend on the view mode or the zoom, so that neither has to touch the document.
QMarginsF LayoutMarginsOf(const PageLayout& layout, int screenDpi);

// `screenDpi`: the editor's logical resolution; `zoomPercent` within 10..500.
PageGeometry PageGeometryOf(const PageLayout& layout, const ViewModeSettings& mode, int zoomPercent, int screenDpi);

// The zoom (percent, unrounded) at which a page of `pageAt100` pixels fits `view`: its width for
// page width, the whole page for full page; Custom gives 100.
double FitZoomPercent(ZoomMode mode, const QSizeF& pageAt100, const QSize& view, int boundLeftRight, double gap);

}  // namespace kv::editor
