/*
 * Lays out the pages of a QPdfDocument in one or two columns on a scrollable surface and paints
 * them from a cache of rendered images. Search hits and a text selection are drawn on top.
 * relayout turns page sizes, rotation, zoom and the fit mode into m_pageRects in content pixels.
 * pageTransform maps page points to those pixels and is used for painting, hit-testing and
 * scrolling to a position. Every change to zoom, fit, columns or rotation runs relayout and then
 * goToPage with the page remembered beforehand, which keeps the current page in view.
 */
#include "viewers/PdfPageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// The zoom limits are applied both to explicit zooms and to zooms computed for a fit.
constexpr int kMargin = 8;  // around the pages and between them, in pixels
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 10.0;

// Brings any angle into 0 to 359; for example, -90 gives ((-90 % 360) + 360) % 360 = 270.
int normalDegrees(int degrees) {
    return ((degrees % 360) + 360) % 360;
}

}  // namespace

PdfPageView::PdfPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("PdfView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
}

void PdfPageView::setDocument(QPdfDocument* document) {
    m_document = document;
    documentLoaded();
}

void PdfPageView::documentLoaded() {
    // Everything tied to the previous document is dropped, including rotations and cached images,
    // before the layout is rebuilt and scrolled to the top.
    m_rotation.clear();
    m_cache.clear();
    m_hits.clear();
    m_currentHit = -1;
    m_selection.reset();
    m_selectionPage = -1;
    m_current = 0;
    relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void PdfPageView::setZoom(double zoom) {
    // An explicit zoom ends any fit mode; otherwise the next relayout would compute the zoom
    // again.
    m_fit = Fit::None;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const int page = m_current;
    relayout();
    goToPage(page);
    emit zoomChanged();
}

void PdfPageView::setFit(Fit fit) {
    m_fit = fit;
    const int page = m_current;
    relayout();
    goToPage(page);
}

void PdfPageView::setTwoPages(bool twoPages) {
    m_twoPages = twoPages;
    const int page = m_current;
    relayout();
    goToPage(page);
}

void PdfPageView::rotatePages(int first, int last, int degrees) {
    if (!m_document)
        return;
    first = std::max(first, 0);
    // The range is cut to the document's pages, and a range with first greater than last changes
    // nothing. Only the rotated pages lose their cached image.
    last = std::min(last, m_document->pageCount() - 1);
    for (int page = first; page <= last; ++page) {
        m_rotation[page] = normalDegrees(rotation(page) + degrees);
        m_cache.remove(page);
    }
    const int page = m_current;
    relayout();
    goToPage(page);
}

QSizeF PdfPageView::shownPageSize(int page) const {
    const QSizeF size = m_document ? m_document->pagePointSize(page) : QSizeF();
    // At 90 or 270 degrees the width and height trade places.
    return rotation(page) % 180 == 0 ? size : size.transposed();
}

QImage PdfPageView::renderPage(int page, double scale) const {
    if (!m_document)
        return {};
    // Rendered upright and turned as a picture: the engine's own rotation option is not
    // applied by every Qt version.
    const QSize pixels = (m_document->pagePointSize(page) * scale).toSize().expandedTo(QSize(1, 1));
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    const QImage upright = m_document->render(page, pixels, options);
    const int degrees = rotation(page);
    return degrees == 0 ? upright : upright.transformed(QTransform().rotate(degrees));
}

double PdfPageView::pixelsPerPoint() const {
    // A point is 1/72 inch; at 96 logical dpi and zoom 1, for example, this gives about 1.33
    // pixels per point.
    return m_zoom * logicalDpiX() / 72.0;
}

void PdfPageView::relayout() {
    m_pageRects.clear();
    const int count = m_document ? m_document->pageCount() : 0;
    const int perRow = m_twoPages ? 2 : 1;
    // The widest and the tallest row in points decide what fits.
    double widest = 0;
    double tallest = 0;
    for (int start = 0; start < count; start += perRow) {
        double width = 0;
        double height = 0;
        // A row's width is the sum of its pages' widths and its height is that of its tallest
        // page; with two columns the last row can hold a single page.
        for (int page = start; page < std::min(start + perRow, count); ++page) {
            const QSizeF size = shownPageSize(page);
            width += size.width();
            height = std::max(height, size.height());
        }
        widest = std::max(widest, width);
        tallest = std::max(tallest, height);
    }
    const double dotsPerPoint = logicalDpiX() / 72.0;
    if (m_fit != Fit::None && widest > 0 && tallest > 0) {
        // The vertical scroll bar's width is always left free, so that it coming and going
        // does not change the fit.
        const int width =
            viewport()->width() - (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
        // Example: a viewport 800 pixels wide with the scroll bar showing and a single 612-point
        // page gives (800 − 16) / 612 ≈ 1.28 pixels per point, which at 96 dpi is a zoom of about
        // 0.96.
        double scale = (width - 2 * kMargin - (perRow - 1) * kMargin) / widest;
        if (m_fit == Fit::Page)
            scale = std::min(scale, (viewport()->height() - 2 * kMargin) / tallest);
        const double zoom = std::clamp(scale / dotsPerPoint, kMinZoom, kMaxZoom);
        // zoomChanged is emitted only when the fitted zoom actually changes.
        if (!qFuzzyCompare(zoom, m_zoom)) {
            m_zoom = zoom;
            emit zoomChanged();
        }
    }
    const double scale = pixelsPerPoint();
    const int contentWidth =
        std::max(viewport()->width(), qRound(widest * scale) + 2 * kMargin + (perRow - 1) * kMargin);
    int top = kMargin;
    for (int start = 0; start < count; start += perRow) {
        const int end = std::min(start + perRow, count);
        QList<QSize> sizes;
        int rowWidth = (end - start - 1) * kMargin;
        int rowHeight = 0;
        for (int page = start; page < end; ++page) {
            // Rounding can make a page a little wider or narrower than its exact scaled size;
            // pageTransform scales by the rounded rectangle, so painting follows it.
            sizes.append((shownPageSize(page) * scale).toSize().expandedTo(QSize(1, 1)));
            rowWidth += sizes.last().width();
            rowHeight = std::max(rowHeight, sizes.last().height());
        }
        int left = (contentWidth - rowWidth) / 2;
        for (const QSize& size : sizes) {
            m_pageRects.append(QRect(QPoint(left, top), size));
            left += size.width() + kMargin;
        }
        top += rowHeight + kMargin;
    }
    // top already includes the margin below the last row; a document without pages has no height
    // at all.
    m_contentSize = QSize(contentWidth, count > 0 ? top : 0);
    horizontalScrollBar()->setRange(0, std::max(0, m_contentSize.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, m_contentSize.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    viewport()->update();
}

// The result maps a point on the unrotated page, in points, to content pixels. The turn moves the
// page into its shown orientation, then the scale and the page's offset are applied, in that
// order, as QTransform products apply from left to right.
QTransform PdfPageView::pageTransform(int page) const {
    const QSizeF size = m_document->pagePointSize(page);
    QTransform turn;
    switch (rotation(page)) {
        case 90:
            // With these values a point (x, y) becomes (height − y, x), which is a clockwise
            // quarter turn in y-down coordinates; the page's top-left corner lands at the top
            // right.
            turn = QTransform(0, 1, -1, 0, size.height(), 0);
            break;
        case 180:
            turn = QTransform(-1, 0, 0, -1, size.width(), size.height());
            break;
        case 270:
            turn = QTransform(0, -1, 1, 0, 0, size.width());
            break;
        default:
            break;
    }
    const QRect rect = m_pageRects.value(page);
    // The X and Y scales are worked out separately because rounding in relayout can make them
    // differ slightly.
    const double scaleX = rect.width() / shownPageSize(page).width();
    const double scaleY = rect.height() / shownPageSize(page).height();
    return turn * QTransform::fromScale(scaleX, scaleY) * QTransform::fromTranslate(rect.left(), rect.top());
}

int PdfPageView::pageAt(QPoint viewportPos, QPointF* point) const {
    // Viewport positions become content positions by adding the scroll offsets; the first page
    // rectangle containing the position wins, and -1 means a margin or empty space.
    const QPoint content = viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (int page = 0; page < m_pageRects.size(); ++page) {
        if (!m_pageRects.at(page).contains(content))
            continue;
        if (point)
            *point = pageTransform(page).inverted().map(QPointF(content));
        return page;
    }
    return -1;
}

void PdfPageView::goToPage(int page, QPointF point) {
    if (m_pageRects.isEmpty())
        return;
    // The page is clamped into range; the point is in page points, and the default maps to the
    // page's unrotated top-left corner.
    page = std::clamp(page, 0, int(m_pageRects.size()) - 1);
    const QPointF at = pageTransform(page).map(point);
    // scrollContentsBy skips updateCurrentPage while m_current is negative, so these scrolls do
    // not pick a page from the scroll position.
    m_current = -1;  // set below, whatever the scroll position says
    // The target point ends up kMargin pixels below the top of the window.
    verticalScrollBar()->setValue(qRound(at.y()) - kMargin);
    if (!point.isNull())
        horizontalScrollBar()->setValue(qRound(at.x()) - viewport()->width() / 3);
    if (m_current != page) {
        m_current = page;
        emit currentPageChanged(page);
    }
    viewport()->update();
}

void PdfPageView::updateCurrentPage() {
    // The first page whose lower part is in the upper half of the window.
    const int top = verticalScrollBar()->value();
    // When no page qualifies, which happens when scrolled to the very end, the last page is
    // current; with no pages it is 0.
    int current = m_pageRects.isEmpty() ? 0 : int(m_pageRects.size()) - 1;
    for (int page = 0; page < m_pageRects.size(); ++page) {
        const QRect rect = m_pageRects.at(page);
        // Example: with a 600-pixel window and an 800-pixel page, the page stays current while its
        // bottom is more than 300 pixels below the window's top.
        if (rect.bottom() > top + std::min(viewport()->height(), rect.height()) / 2) {
            current = page;
            break;
        }
    }
    if (current != m_current) {
        m_current = current;
        emit currentPageChanged(current);
    }
}

void PdfPageView::setHits(const QList<PdfHit>& hits, int current) {
    m_hits = hits;
    m_currentHit = current;
    // A current index outside the list only repaints, without scrolling.
    if (current >= 0 && current < m_hits.size()) {
        QRectF box;
        for (const QPolygonF& polygon : hitBounds(current))
            box |= polygon.boundingRect();
        // A little above the hit, so that its line is not at the very edge.
        goToPage(m_hits.at(current).page, box.topLeft() - QPointF(0, 36));
    }
    viewport()->update();
}

void PdfPageView::setSelectionMode(bool on) {
    m_selectionMode = on;
    viewport()->setCursor(on ? Qt::IBeamCursor : Qt::OpenHandCursor);
    if (!on)
        clearSelection();
}

// The selection is made from two positions in the same page's points, as pageAt returns them.
void PdfPageView::selectText(int page, QPointF from, QPointF to) {
    if (!m_document || page < 0 || page >= m_document->pageCount())
        return;
    m_selection = m_document->getSelection(page, from, to);
    m_selectionPage = page;
    viewport()->update();
    emit selectionChanged();
}

void PdfPageView::clearSelection() {
    // When there is no selection, nothing is repainted and selectionChanged is not emitted.
    if (!m_selection)
        return;
    m_selection.reset();
    m_selectionPage = -1;
    viewport()->update();
    emit selectionChanged();
}

const QImage& PdfPageView::cachedPage(int page) {
    auto found = m_cache.find(page);
    // An image whose size no longer matches the page rectangle, for example after a zoom, is
    // rendered again at the new scale.
    if (found == m_cache.end() || found->size() != m_pageRects.at(page).size())
        found = m_cache.insert(page, renderPage(page, m_pageRects.at(page).width() / shownPageSize(page).width()));
    return *found;
}

const QList<QPolygonF>& PdfPageView::hitBounds(int hit) {
    PdfHit& found = m_hits[hit];
    // The boxes are worked out on first use and stored with the hit, so later paints reuse them.
    if (!found.bounds) {
        // One box per line of the hit, not one per letter, so that the mark reads as a whole.
        QList<QRectF> lines;
        for (const QPolygonF& letter :
             m_document->getSelectionAtIndex(found.page, found.index, found.length).bounds()) {
            const QRectF box = letter.boundingRect();
            auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const QRectF& l) { return box.top() < l.bottom() && box.bottom() > l.top(); });
            if (line == lines.end())
                lines << box;
            else
                *line |= box;
        }
        found.bounds.emplace();
        for (const QRectF& line : lines)
            found.bounds->append(QPolygonF(line.adjusted(-1, -1, 1, 1)));
    }
    return *found.bounds;
}

void PdfPageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!m_document)
        return;
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = viewport()->rect().translated(offset);
    // Pages far from the window are dropped from the cache as it scrolls.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // Pages within one window height above or below the visible part keep their images.
        if (m_pageRects.value(it.key()).intersects(visible.adjusted(0, -visible.height(), 0, visible.height())))
            ++it;
        else
            it = m_cache.erase(it);
    }
    painter.translate(-offset);
    for (int page = 0; page < m_pageRects.size(); ++page) {
        const QRect rect = m_pageRects.at(page);
        if (!rect.intersects(visible))
            continue;
        // The white fill shows behind page images that are not fully opaque.
        painter.fillRect(rect, Qt::white);
        painter.drawImage(rect.topLeft(), cachedPage(page));
        painter.save();
        // Hits and the selection are in page points, so the page transform is combined with the
        // scroll offset already applied to the painter.
        painter.setTransform(pageTransform(page), true);
        painter.setPen(Qt::NoPen);
        for (int hit = 0; hit < m_hits.size(); ++hit) {
            if (m_hits.at(hit).page != page)
                continue;
            // The current hit is orange and the other hits are yellow, both partly transparent.
            painter.setBrush(hit == m_currentHit ? QColor(255, 140, 0, 120) : QColor(255, 230, 0, 100));
            for (const QPolygonF& polygon : hitBounds(hit))
                painter.drawPolygon(polygon);
        }
        if (m_selection && m_selectionPage == page) {
            painter.setBrush(QColor(0, 90, 255, 80));
            for (const QPolygonF& polygon : m_selection->bounds())
                painter.drawPolygon(polygon);
        }
        painter.restore();
        // The frame is drawn after restore, in content pixels, and is shrunk by one pixel so that
        // it stays inside the page rectangle.
        painter.setPen(palette().color(QPalette::Shadow));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void PdfPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const int page = m_current;
    relayout();
    // Without a fit, the scroll position is left where it was; with a fit the zoom may have
    // changed, so the page is brought back into view.
    if (m_fit != Fit::None)
        goToPage(page);
}

// paintEvent reads the scroll bar values directly, so the deltas are not needed; the whole
// viewport is repainted.
void PdfPageView::scrollContentsBy(int, int) {
    if (m_current >= 0)
        updateCurrentPage();
    viewport()->update();
}

void PdfPageView::mousePressEvent(QMouseEvent* event) {
    // The drag origin is recorded for every button so that panning starts from the press position.
    m_dragFrom = event->position().toPoint();
    if (!m_selectionMode || event->button() != Qt::LeftButton)
        return;
    clearSelection();
    QPointF point;
    // A press outside every page gives -1, and since pageAt never returns -1 for a page, such a
    // drag selects nothing.
    m_selectionPage = pageAt(event->position().toPoint(), &point);
    m_selectionStart = point;
}

void PdfPageView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    if (!m_selectionMode) {
        // Dragging moves the pages along.
        const QPoint moved = pos - m_dragFrom;
        // The pages move with the mouse, so the scroll values change by the opposite of the mouse
        // movement.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
        m_dragFrom = pos;
        return;
    }
    QPointF point;
    const int page = pageAt(pos, &point);
    // A selection stays within the page where it started; moving over another page leaves the
    // selection as it was.
    if (page >= 0 && page == m_selectionPage)
        selectText(page, m_selectionStart, point);
}

void PdfPageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch is 120 units, and each notch multiplies the zoom by 1.25: two notches up
        // give 1.5625 times the zoom, one notch down gives 0.8 times.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0)
            setZoom(m_zoom * std::pow(1.25, steps));
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

}  // namespace kv
