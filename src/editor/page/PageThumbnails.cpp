/*
 * A vertical list of page pictures with captions, drawn into a scroll area's viewport. The
 * pictures come from a renderer function and are kept in a cache keyed by page number. Each cached
 * picture records the generation and the size it was made for. invalidate() bumps the generation,
 * and a zero-delay single-shot timer then renders stale pictures in view a few at a time, while
 * the old pictures stay on screen in the meantime. The layout is computed, not stored: every cell
 * has the same height, so pageRect() and pageAt() map between pages and positions from the scroll
 * value alone. Clicks and Return emit pageChosen; setCurrentPage() comes from outside and moves
 * both the current mark and the selection.
 */
#include "editor/page/PageThumbnails.h"

#include "i18n/Translator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace kv::editor {

namespace {
// Half of kPad also sits above the first cell and below the last, as pageRect() and
// updateScrollBar() assume.
constexpr int kPad = 8;         // around each picture
constexpr int kCaptionGap = 2;  // between the picture and its caption
// Pictures drawn in one turn of the event loop; the rest follow in the next turns, so that
// a slow renderer never freezes the window for a whole screenful.
constexpr int kRenderBatch = 4;
// Pictures kept beyond those in view, for scrolling back.
constexpr int kKeptBeyondView = 64;
}  // namespace

PageThumbnails::PageThumbnails(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar shows only when the pages do not fit; thumbnails are sized as if it were there,
    // so that its coming and going never changes their height (and with it whether it is needed).
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(60);
    // A single-shot timer with interval 0 fires on a later turn of the event loop, so many
    // scheduleRender() calls in one turn lead to one render pass.
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(0);
    connect(&m_renderTimer, &QTimer::timeout, this, &PageThumbnails::renderInView);
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &PageThumbnails::retranslate);
}

void PageThumbnails::retranslate() {
    setWindowTitle(i18n::text("panels.thumbnails"));
    setAccessibleName(windowTitle());
    viewport()->update();  // the captions
}

void PageThumbnails::setRenderer(RenderPage render) {
    m_render = std::move(render);
    invalidate();
}

// Pictures past the new count are dropped, and the current and selected pages are clamped; going
// from 10 pages to 3 with page 7 current leaves page 3 current, and going to 0 pages leaves 0.
void PageThumbnails::setPageCount(int count) {
    count = std::max(0, count);
    if (count == m_count)
        return;
    m_count = count;
    m_thumbnails.removeIf([count](const auto& it) { return it.key() > count; });
    m_current = std::min(m_current, count);
    m_selected = std::min(m_selected, count);
    updateScrollBar();
    scheduleRender();
    viewport()->update();
}

void PageThumbnails::setCurrentPage(int page) {
    // The lower bound is 0 when there are no pages, so the bounds of clamp stay in order and the
    // page becomes 0.
    page = std::clamp(page, m_count > 0 ? 1 : 0, m_count);
    m_current = page;
    m_selected = page;
    ensureVisible(page);
    viewport()->update();
}

void PageThumbnails::setPreferredWidth(int px) {
    m_preferredWidth = std::max(kMinWidth, px);
    updateGeometry();
}

// A new shape changes every cell's height, so the scroll range is renewed, and every picture
// becomes stale.
void PageThumbnails::setPageAspect(double heightOverWidth) {
    // Beyond these a thumbnail would be a line; the page formats stay well within them.
    heightOverWidth = std::clamp(heightOverWidth, 0.1, 10.0);
    if (heightOverWidth == m_aspect)
        return;
    m_aspect = heightOverWidth;
    updateScrollBar();
    invalidate();
}

void PageThumbnails::invalidate() {
    // Stale pictures are not removed; isFresh() rejects them, so they are drawn until their
    // replacements arrive.
    ++m_generation;
    scheduleRender();
}

QSize PageThumbnails::thumbnailSize() const {
    // The scroll bar's width is always taken off, whether the bar shows or not. For example, a
    // viewport of up to 200 px with a 16 px bar gives w = 200 − 16 − 16 = 168, and an aspect of
    // 1.414 gives a height of 238; neither side goes below 16.
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = std::max(16, maximumViewportSize().width() - barWidth - 2 * kPad);
    return {w, std::max(16, qRound(w * m_aspect))};
}

int PageThumbnails::captionHeight() const {
    return fontMetrics().height() + 2;
}

int PageThumbnails::cellHeight() const {
    return kPad + thumbnailSize().height() + kCaptionGap + captionHeight();
}

QRect PageThumbnails::pageRect(int page) const {
    if (page < 1 || page > m_count)
        return {};
    // With a cell height of 260 and the scroll bar at 0, page 1 starts at y = 4 and page 3 at 4 +
    // 2 × 260 = 524.
    const int top = kPad / 2 + (page - 1) * cellHeight() - verticalScrollBar()->value();
    return {0, top, viewport()->width(), cellHeight()};
}

QRect PageThumbnails::thumbnailRect(int page) const {
    const QRect cell = pageRect(page);
    const QSize size = thumbnailSize();
    return cell.isEmpty() ? QRect() : QRect(QPoint((cell.width() - size.width()) / 2, cell.top() + kPad), size);
}

int PageThumbnails::pageAt(const QPoint& point) const {
    if (m_count == 0 || !viewport()->rect().contains(point))
        return 0;
    // This is the inverse of pageRect(): with the scroll bar at 0 and cells of 260, a click at y =
    // 300 gives 296 / 260 = 1, so page 2, while a click in the 4 px above page 1 gives 0.
    const int y = point.y() + verticalScrollBar()->value() - kPad / 2;
    const int page = y < 0 ? 0 : y / cellHeight() + 1;
    return page >= 1 && page <= m_count ? page : 0;
}

std::pair<int, int> PageThumbnails::visiblePages() const {
    // {0, -1} is an empty range, so callers' loops from first to last do not run.
    if (m_count == 0 || viewport()->height() <= 0)
        return {0, -1};
    // The content rows in view, counted from the top of the first cell.
    const int cell = cellHeight();
    const int top = std::max(0, verticalScrollBar()->value() - kPad / 2);
    const int bottom = verticalScrollBar()->value() - kPad / 2 + viewport()->height() - 1;
    if (bottom < 0 || top / cell >= m_count)
        return {0, -1};
    return {top / cell + 1, std::min(m_count, bottom / cell + 1)};
}

QSize PageThumbnails::sizeHint() const {
    return {m_preferredWidth, 400};
}

// A picture counts as fresh only for the current generation and the current size, so a resize also
// makes pictures stale.
bool PageThumbnails::isFresh(int page) const {
    const auto it = m_thumbnails.constFind(page);
    return it != m_thumbnails.cend() && it->generation == m_generation && it->maxSize == thumbnailSize();
}

void PageThumbnails::updateScrollBar() {
    // The content is every cell plus kPad, half above and half below, which is why the range is 0
    // when everything fits.
    const int content = m_count * cellHeight() + kPad;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, cellHeight() / 4));
}

void PageThumbnails::scheduleRender() {
    // Starting an active timer again would only postpone it, so later requests join the pending
    // pass.
    if (!m_renderTimer.isActive())
        m_renderTimer.start();
}

void PageThumbnails::renderInView() {
    // A hidden list renders nothing; showEvent() schedules a pass once it shows.
    if (!m_render || !isVisible())
        return;
    const auto [first, last] = visiblePages();
    const QSize size = thumbnailSize();
    int rendered = 0;
    // The renderer may change the page count under us (it lays the document out).
    for (int page = first; page <= last && page <= m_count; ++page) {
        if (isFresh(page))
            continue;
        // The check runs only when a further stale page is found, so a fifth stale picture causes
        // a new pass and no empty pass is scheduled.
        if (rendered == kRenderBatch) {
            scheduleRender();
            break;
        }
        // Inserting replaces the stale picture for the page, recording the size and generation it
        // was made for.
        m_thumbnails.insert(page, {m_render(page, size), size, m_generation});
        ++rendered;
    }
    if (rendered > 0) {
        dropFarThumbnails();
        viewport()->update();
    }
}

void PageThumbnails::dropFarThumbnails() {
    const auto [first, last] = visiblePages();
    // The cache may hold the pages in view plus 64 others. With pages 10–14 in view that is 69;
    // past that, only pages 10 − 32 to 14 + 32 are kept.
    if (m_thumbnails.size() <= (last - first + 1) + kKeptBeyondView)
        return;
    const int from = first - kKeptBeyondView / 2, to = last + kKeptBeyondView / 2;
    m_thumbnails.removeIf([from, to](const auto& it) { return it.key() < from || it.key() > to; });
}

void PageThumbnails::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    scheduleRender();
}

void PageThumbnails::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollBar();
    scheduleRender();
}

// The deltas are not used: every position is worked out from the scroll value, so the whole
// viewport is painted again.
void PageThumbnails::scrollContentsBy(int, int) {
    viewport()->update();
    scheduleRender();
}

void PageThumbnails::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    const auto [first, last] = visiblePages();
    const QColor highlight = palette().color(QPalette::Highlight);
    bool missing = false;
    // A stale or missing picture sets missing and schedules another pass, so the list keeps
    // rendering until every page in view is fresh.
    for (int page = first; page <= last; ++page) {
        const QRect box = thumbnailRect(page);
        painter.fillRect(box, Qt::white);
        const auto it = m_thumbnails.constFind(page);
        if (it != m_thumbnails.cend() && !it->image.isNull()) {
            // An older picture stands in, fitted to the box, until the new one is drawn.
            const QSize fitted = it->image.size().scaled(box.size(), Qt::KeepAspectRatio).boundedTo(it->image.size());
            const QRect target(box.topLeft() + QPoint((box.width() - fitted.width()) / 2, 0), fitted);
            painter.drawImage(target, it->image);
        }
        missing = missing || !isFresh(page);
        // The current page gets a 3 px frame in the highlight colour just outside its box; other
        // pages get a thin frame inside it.
        if (page == m_current) {
            QPen pen(highlight);
            pen.setWidth(3);
            painter.setPen(pen);
            painter.drawRect(box.adjusted(-2, -2, 1, 1));
        } else {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        const QRect caption(0, box.bottom() + 1 + kCaptionGap, viewport()->width(), captionHeight());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, i18n::text("panels.pageCaption").arg(page));
        // The dotted frame marks the keyboard selection around the whole cell, and only while the
        // list has focus.
        if (page == m_selected && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            painter.drawRect(pageRect(page).adjusted(2, 1, -3, -2));
        }
    }
    if (missing)
        scheduleRender();
}

// Out-of-range pages are clamped rather than refused, so keys at either end stop on the first or
// last page.
void PageThumbnails::select(int page) {
    if (m_count == 0)
        return;
    m_selected = std::clamp(page, 1, m_count);
    ensureVisible(m_selected);
    viewport()->update();
}

// Scrolls as little as needed: a cell above the view is brought to the top, and one below it to
// the bottom, except that a cell taller than the viewport has its top aligned.
void PageThumbnails::ensureVisible(int page) {
    if (page < 1 || page > m_count)
        return;
    const QRect cell = pageRect(page);
    QScrollBar* bar = verticalScrollBar();
    if (cell.top() < 0)
        bar->setValue(bar->value() + cell.top());
    else if (cell.bottom() >= viewport()->height())
        bar->setValue(bar->value() + std::min(cell.top(), cell.bottom() - viewport()->height() + 1));
}

// Only a left click on a page selects it and emits pageChosen; any other press goes to the scroll
// area.
void PageThumbnails::mousePressEvent(QMouseEvent* event) {
    const int page = event->button() == Qt::LeftButton ? pageAt(event->position().toPoint()) : 0;
    if (page == 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    select(page);
    emit pageChosen(page);
}

void PageThumbnails::keyPressEvent(QKeyEvent* event) {
    // Keys move from the selection, or, when nothing is selected, from the current page or page 1.
    const int from = m_selected > 0 ? m_selected : std::max(1, m_current);
    const auto [first, last] = visiblePages();
    // One page less than the pages in view, at least 1; with pages 3–7 in view, PageDown moves by
    // 4.
    const int screenful = std::max(1, last - first);
    switch (event->key()) {
        case Qt::Key_Up:
            select(from - 1);
            break;
        case Qt::Key_Down:
            // Down with no selection selects the starting page itself instead of the page after
            // it.
            select(m_selected > 0 ? from + 1 : from);
            break;
        case Qt::Key_PageUp:
            select(from - screenful);
            break;
        case Qt::Key_PageDown:
            select(from + screenful);
            break;
        case Qt::Key_Home:
            select(1);
            break;
        case Qt::Key_End:
            select(m_count);
            break;
        // Return and Enter choose the selected page, as a click does.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_selected > 0)
                emit pageChosen(m_selected);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace kv::editor
