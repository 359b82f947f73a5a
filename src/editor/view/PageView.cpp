/*
 * Lays out a note editor's document as pages or as a free text area, depending on the view mode
 * settings. It measures the text at a layout resolution by giving the document layouts a 1x1 image
 * whose resolution is set in apply. apply sets the geometry, root frame margins, wrap width and
 * page size. After apply, a zero-delay timer recounts pages once per burst of layout changes, and
 * the editor's scroll range is stretched to cover every page. The editor calls paintBackground and
 * paintOverlay around its own painting to draw page sheets, headers and footers, page numbers and
 * marks. caretPlace reports the caret's page, line and position in millimetres.
 */
#include "editor/view/PageView.h"

#include "editor/layout/MeasureUnits.h"
#include "editor/layout/PagePrinter.h"
#include "editor/note/NoteBody.h"
#include "editor/note/TextMarks.h"
#include "editor/view/NoteEditor.h"
#include "i18n/Translator.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolTip>
#include <QtMath>

namespace kv::editor {

namespace {

// Converts a resolution in dots per inch to the dots per metre that QImage takes.
constexpr double kMetresPerInch = 0.0254;

bool sameMargins(const QTextFrameFormat& format, const QMarginsF& m) {
    // Margins within 0.01 of each other count as equal, so rounding does not make them look
    // changed.
    auto near = [](double a, double b) { return qAbs(a - b) < 0.01; };
    return near(format.leftMargin(), m.left()) && near(format.topMargin(), m.top()) &&
           near(format.rightMargin(), m.right()) && near(format.bottomMargin(), m.bottom());
}

QColor workspaceColour(const QWidget* widget) {
    return widget->style()->standardPalette().color(QPalette::Dark);
}

// The document line number (1-based) of the first line at or below `top`, going back from line
// `lineIndex` of `block`.
int firstLineAtOrBelow(QAbstractTextDocumentLayout* layout, QTextBlock block, int lineIndex, double top) {
    int first = block.firstLineNumber() + lineIndex + 1;
    for (QTextBlock b = block; b.isValid(); b = b.previous()) {
        const double blockTop = layout->blockBoundingRect(b).top();
        const QTextLayout* lines = b.layout();
        for (int i = (b == block ? lineIndex : lines->lineCount() - 1); i >= 0; --i) {
            if (blockTop + lines->lineAt(i).y() < top)
                return first;
            first = b.firstLineNumber() + i + 1;
        }
    }
    return first;
}

}  // namespace

// Until apply runs, the paint device is 1x1 at the image's default resolution and the geometry is
// default-built.
PageView::PageView(NoteEditor* editor)
    : QObject(editor)
    , m_editor(editor)
    , m_device(1, 1, QImage::Format_RGB32)
    , m_settings(ViewModeSettingsOf(ViewMode::Normal)) {
    QAbstractTextDocumentLayout* layout = m_editor->document()->documentLayout();
    layout->setPaintDevice(&m_device);
    // Counting pages lays the whole text out: once after a burst of changes, never in between.
    m_recount.setSingleShot(true);
    m_recount.setInterval(0);
    connect(&m_recount, &QTimer::timeout, this, &PageView::recountPages);
    // A zero-interval single-shot timer turns many size changes into one recount after control
    // returns to the event loop. Changes made during apply are skipped, because apply counts the
    // pages itself.
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (!m_applying)
            m_recount.start();
    });
    connect(m_editor->verticalScrollBar(), &QScrollBar::sliderMoved, this, &PageView::showScrollHint);
    // The text edit sets the range to its last line whenever it lays out; pages go further.
    connect(m_editor->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (!m_applying)
            adjustScrollRange();
    });
    m_editor->setAutoFillBackground(true);
}

PageView::~PageView() = default;

// Does nothing while the count is unchanged. A change moves the vertical centring and the scroll
// range and emits pagesChanged.
void PageView::recountPages() {
    const int count = pageCount();
    if (count == m_lastPageCount)
        return;
    m_lastPageCount = count;
    updateViewportMargins();
    adjustScrollRange();
    m_editor->viewport()->update();
    emit pagesChanged();
}

bool PageView::apply(const PageLayout& layout, ViewMode mode, int zoomPercent) {
    // m_applying stays true until apply returns, which silences the recount and scroll-range
    // handlers while the layout changes here.
    const QScopedValueRollback<bool> applying(m_applying, true);
    const int screenDpi = m_editor->logicalDpiY() > 0 ? m_editor->logicalDpiY() : 96;
    m_settings = ViewModeSettingsOf(mode);
    m_geometry = PageGeometryOf(layout, m_settings, zoomPercent, screenDpi);
    // For example, a layout resolution of 96 dpi gives 96 / 0.0254 = 3779.5, stored as 3780 dots
    // per metre.
    const int dotsPerMetre = qRound(m_geometry.layoutDpi / kMetresPerInch);
    m_device.setDotsPerMeterX(dotsPerMetre);
    m_device.setDotsPerMeterY(dotsPerMetre);

    QTextDocument* doc = m_editor->document();
    doc->documentLayout()->setPaintDevice(&m_device);
    for (QTextDocument* part : {m_header.get(), m_footer.get()})
        if (part)
            part->documentLayout()->setPaintDevice(&m_device);

    const QMarginsF margins = LayoutMarginsOf(layout, screenDpi);
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    // The root frame margins are written only when they differ from the layout's, and the return
    // value reports that they were changed.
    const bool marginsChanged = !documentHasMargins(layout);
    if (marginsChanged) {
        root.setLeftMargin(margins.left());
        root.setTopMargin(margins.top());
        root.setRightMargin(margins.right());
        root.setBottomMargin(margins.bottom());
        doc->rootFrame()->setFrameFormat(root);
    }

    const int width = qCeil(m_geometry.page.width());
    if (m_settings.autoWidth) {
        m_editor->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        m_editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
        m_editor->setLineWrapColumnOrWidth(width);  // also resets the page height
        if (m_geometry.paged)
            doc->setPageSize(QSizeF(width, m_geometry.pitch()));
    }
    for (QTextDocument* part : {m_header.get(), m_footer.get()})
        if (part)
            part->setTextWidth(m_geometry.textWidth());
    // The resolution changed under the layout: every block is measured again.
    doc->markContentsDirty(0, doc->characterCount());
    // A recount queued before apply is dropped, because the count is taken directly right after
    // the layout is marked dirty.
    m_recount.stop();
    m_lastPageCount = pageCount();
    applyPalette();
    updateViewportMargins();
    adjustScrollRange();
    m_editor->viewport()->update();
    emit pagesChanged();
    return marginsChanged;
}

bool PageView::documentHasMargins(const PageLayout& layout) const {
    const int screenDpi = m_editor->logicalDpiY() > 0 ? m_editor->logicalDpiY() : 96;
    return sameMargins(m_editor->document()->rootFrame()->frameFormat(), LayoutMarginsOf(layout, screenDpi));
}

// The widget size minus the frame on both sides and one vertical scroll bar, and at least 1 x 1.
QSize PageView::availableSize() const {
    const int frame = 2 * m_editor->frameWidth();
    const int bar = m_editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_editor);
    return QSize(qMax(1, m_editor->width() - frame - bar), qMax(1, m_editor->height() - frame));
}

void PageView::applyPalette() {
    QPalette palette = m_editor->style()->standardPalette();
    if (m_settings.workspaceBackground) {
        palette.setColor(QPalette::Base, workspaceColour(m_editor));
        palette.setColor(QPalette::Window, workspaceColour(m_editor));
    } else {
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    }
    palette.setColor(QPalette::Text, m_editor->style()->standardPalette().color(QPalette::Text));
    m_editor->setPalette(palette);
}

// Centring takes the larger of the fixed side bound and half the spare width. For example, a room
// 1000 wide and a page 794 wide give 103 on each side. Pages are centred vertically only when all
// of them fit in the room's height.
void PageView::updateViewportMargins() {
    const QSize room = availableSize();
    int left = m_settings.autoWidth ? 0 : m_settings.boundLeftRight;
    int right = 0;
    int top = 0;
    if (m_settings.centred) {
        left = qMax(left, int((room.width() - m_geometry.page.width()) / 2));
        right = left;
        if (m_geometry.paged) {
            const double total = qMax(1, m_lastPageCount) * m_geometry.pitch();
            if (total < room.height())
                top = int((room.height() - total) / 2);
        }
    }
    m_editor->setPageMargins(QMargins(left, top, right, 0));
}

// Only ever widens the range. For example, 3 pages with a pitch of 1123 in a viewport 800 high
// want a maximum of 3369 - 800 = 2569. A larger maximum that QTextEdit set is kept.
void PageView::adjustScrollRange() {
    if (!m_geometry.paged)
        return;
    QScrollBar* bar = m_editor->verticalScrollBar();
    const int total = qCeil(qMax(1, m_lastPageCount) * m_geometry.pitch());
    const int wanted = qMax(0, total - m_editor->viewport()->height());
    if (wanted > bar->maximum())
        bar->setRange(0, wanted);
}

void PageView::editorResized() {
    updateViewportMargins();
    adjustScrollRange();
    emit resized();
}

// pageAt is 0-based, so the hint adds 1.
void PageView::showScrollHint(int value) {
    if (!m_settings.showScrollHint || !m_geometry.paged)
        return;
    const int page = m_geometry.pageAt(value) + 1;
    QToolTip::showText(QCursor::pos(), i18n::text("pages.scrollHint") + QString::number(page), m_editor);
}

void PageView::setHeaderFooter(const QString& headerHtml, const QString& footerHtml) {
    // Empty HTML removes that part. Otherwise the existing document is reused, given the shared
    // paint device so it measures at the same resolution, and wrapped to the text width.
    auto load = [this](std::unique_ptr<QTextDocument>& part, const QString& html) {
        if (html.isEmpty()) {
            part.reset();
            return;
        }
        if (!part)
            part = std::make_unique<QTextDocument>();
        part->documentLayout()->setPaintDevice(&m_device);
        loadHtmlInto(*part, html, PageLayout{});
        part->setTextWidth(m_geometry.textWidth());
    };
    load(m_header, headerHtml);
    load(m_footer, footerHtml);
    m_editor->viewport()->update();
}

void PageView::setPageNumbers(const PageNumbers& numbers) {
    m_numbers = numbers;
    m_editor->viewport()->update();
}

void PageView::setShowMarginsRect(bool on) {
    m_marginsRect = on;
    m_editor->viewport()->update();
}

void PageView::setShowAnchors(bool on) {
    m_anchors = on;
    m_editor->viewport()->update();
}

void PageView::setShowGridLines(bool on) {
    m_gridLines = on;
    m_editor->viewport()->update();
}

int PageView::pageCount() const {
    if (!m_geometry.paged)
        return 1;
    // A paged document counts at least 1 page even when empty. Non-paged views always count 1.
    return qMax(1, m_editor->document()->pageCount());
}

// Without a laid-out line only pageCount is filled in and positionKnown stays false. The column
// and line are 1-based, and the line counts from the document start.
CaretPlace PageView::caretPlace() const {
    CaretPlace place;
    const QTextCursor cursor = m_editor->textCursor();
    const QTextBlock block = cursor.block();
    QAbstractTextDocumentLayout* layout = m_editor->document()->documentLayout();
    const QTextLayout* lines = block.layout();
    const int inBlock = cursor.positionInBlock();
    const QTextLine line = lines ? lines->lineForTextPosition(inBlock) : QTextLine();
    place.pageCount = pageCount();
    if (!line.isValid())
        return place;
    const QRectF blockRect = layout->blockBoundingRect(block);
    const double y = blockRect.top() + line.y();
    const double x = blockRect.left() + line.cursorToX(inBlock);
    place.column = inBlock - line.textStart() + 1;
    place.line = block.firstLineNumber() + line.lineNumber() + 1;
    place.positionKnown = true;
    QPointF origin(0, 0);
    if (m_geometry.paged) {
        const int index = m_geometry.pageAt(y);
        place.page = index + 1;
        // The caret's page is at least the count, so a count that has not yet been recounted never
        // shows a page past the last.
        place.pageCount = qMax(place.pageCount, place.page);
        origin = m_geometry.pageRect(index).topLeft();
        place.line -= firstLineAtOrBelow(layout, block, line.lineNumber(), m_geometry.textRect(index).top() - 1) - 1;
    }
    // The position is measured from the page's top left corner, converting layout pixels to
    // millimetres at the layout resolution.
    const double mmPerPixel = kMmPerInch / m_geometry.layoutDpi;
    place.xMm = (x - origin.x()) * mmPerPixel;
    place.yMm = (y - origin.y()) * mmPerPixel;
    return place;
}

void PageView::showPage(int page) {
    if (!m_geometry.paged)
        return;
    // The range is widened first so that setValue is not clamped to a range shorter than the
    // pages. The page number is clamped to 1 to pageCount, and the view scrolls to (page - 1)
    // times the pitch.
    adjustScrollRange();
    m_editor->verticalScrollBar()->setValue(qRound((qBound(1, page, pageCount()) - 1) * m_geometry.pitch()));
}

QPoint PageView::scrollOffset() const {
    return QPoint(m_editor->horizontalScrollBar()->value(), m_editor->verticalScrollBar()->value());
}

// Clipping to the page keeps text from the neighbouring pages out. The header, footer and numbers
// are drawn after restore, so they are outside that clip.
void PageView::paintPage(QPainter& painter, int index) const {
    const QRectF page = m_geometry.pageRect(index);
    painter.save();
    painter.setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page;
    context.palette = m_editor->style()->standardPalette();
    m_editor->document()->documentLayout()->draw(&painter, context);
    painter.restore();
    paintFurniture(painter, index);
}

void PageView::paintFurniture(QPainter& painter, int index) const {
    // The part being edited on this page is left out, so it is not drawn under its editor.
    const bool edited = m_editedPart && m_editedPage == index;
    const QTextDocument* header = edited && *m_editedPart == PagePart::Header ? nullptr : m_header.get();
    const QTextDocument* footer = edited && *m_editedPart == PagePart::Footer ? nullptr : m_footer.get();
    PaintPageFurniture(painter, {m_geometry.pageRect(index), m_geometry.textRect(index), index + 1, header, footer,
                                 &m_numbers, m_geometry.zoom});
}

QRectF PageView::partBand(PagePart part, int index) const {
    const QRectF page = m_geometry.pageRect(index), text = m_geometry.textRect(index);
    return part == PagePart::Header ? HeaderBand(page, text) : FooterBand(page, text);
}

// Converts the band from document coordinates to viewport coordinates by taking away the scroll
// offset.
QRect PageView::partRect(PagePart part, int index) const {
    return partBand(part, index).translated(-scrollOffset()).toAlignedRect();
}

// Creates the part on first request, with the shared paint device and the text width.
// setHeaderFooter with empty HTML deletes it again.
QTextDocument* PageView::partDocument(PagePart part) {
    std::unique_ptr<QTextDocument>& doc = part == PagePart::Header ? m_header : m_footer;
    if (!doc) {
        doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(&m_device);
        doc->setTextWidth(m_geometry.textWidth());
    }
    return doc.get();
}

void PageView::setEditedPart(std::optional<PagePart> part, int index) {
    m_editedPart = part;
    m_editedPage = index;
    m_editor->viewport()->update();
}

// Takes a 1-based page. The scale fits the whole page inside maxSize while keeping its
// proportions, and the image is at least 1 x 1 pixel.
QImage PageView::renderPage(int page, const QSize& maxSize) const {
    const QRectF rect = m_geometry.pageRect(qMax(0, page - 1));
    if (rect.isEmpty() || maxSize.isEmpty())
        return {};
    const double scale = qMin(maxSize.width() / rect.width(), maxSize.height() / rect.height());
    QImage image((rect.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    paintPage(painter, page - 1);
    return image;
}

void PageView::paintBackground(QPainter& painter, const QRect& area) const {
    if (!m_geometry.paged)
        return;
    const QPoint offset = scrollOffset();
    const QRectF visible = QRectF(area).translated(offset);
    painter.translate(-offset);
    // Only pages from the first visible one to the last visible one are painted, and never past
    // the counted pages.
    const int last = qMin(qMax(1, m_lastPageCount) - 1, m_geometry.pageAt(visible.bottom()));
    const QPen frame(m_editor->palette().color(QPalette::Shadow), 1);
    for (int index = m_geometry.pageAt(visible.top()); index <= last; ++index) {
        const QRectF page = m_geometry.pageRect(index);
        painter.fillRect(page, Qt::white);
        if (m_settings.pageFrame) {
            painter.setPen(frame);
            // Growing the rectangle by half a pixel puts the 1-pixel frame just outside the white
            // page.
            painter.drawRect(page.adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }
}

// Draws above the text in document coordinates. In paged mode it draws each visible page's
// furniture, the edited part's dashed band and label, and the text-area outline. Then anchor marks
// and table grid lines are drawn if switched on, and occurrence marks always.
void PageView::paintOverlay(QPainter& painter, const QRect& area) const {
    const QPoint offset = scrollOffset();
    const QRectF visible = QRectF(area).translated(offset);
    painter.translate(-offset);
    QPen dotted(QColor(160, 160, 160), 1, Qt::DotLine);
    if (m_geometry.paged) {
        const int last = qMin(qMax(1, m_lastPageCount) - 1, m_geometry.pageAt(visible.bottom()));
        for (int index = m_geometry.pageAt(visible.top()); index <= last; ++index) {
            paintFurniture(painter, index);
            if (m_editedPart) {
                painter.setPen(QPen(QColor(90, 120, 200), 1, Qt::DashLine));
                const QRectF band = partBand(*m_editedPart, index);
                painter.drawRect(band);
                QFont small = painter.font();
                small.setPointSizeF(qMax(4.0, 7 * m_geometry.zoom));
                painter.setFont(small);
                painter.drawText(band.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignTop,
                                 i18n::text(*m_editedPart == PagePart::Header ? "pages.header" : "pages.footer"));
            }
            if (m_marginsRect) {
                painter.setPen(dotted);
                painter.drawRect(m_geometry.textRect(index));
            }
        }
    } else if (m_marginsRect) {
        // Without pages, the outline runs inside the root frame margins. The margins are
        // multiplied by the zoom, while the document size is used as it is.
        const QTextFrameFormat root = m_editor->document()->rootFrame()->frameFormat();
        const QSizeF size = m_editor->document()->documentLayout()->documentSize();
        const double scale = m_geometry.zoom;
        painter.setPen(dotted);
        painter.drawRect(QRectF(root.leftMargin() * scale, root.topMargin() * scale,
                                size.width() - (root.leftMargin() + root.rightMargin()) * scale,
                                size.height() - (root.topMargin() + root.bottomMargin()) * scale));
    }
    if (m_anchors)
        PaintAnchorMarks(painter, *m_editor->document(), visible, m_geometry.zoom);
    if (m_gridLines)
        PaintTableGridLines(painter, *m_editor->document(), visible, m_geometry.zoom);
    PaintOccurrenceMarks(painter, *m_editor->document(), m_editor->occurrenceMarks(), visible);
}

}  // namespace kv::editor
