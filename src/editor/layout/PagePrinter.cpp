/*
 * Prints a note on a paged device. PaintPages sets the device's page layout from the note, then
 * lays out a clone of the body at the paint rectangle's size, and the header and footer at the
 * text width. It paints each page by shifting the body up by whole page heights, then draws that
 * page's furniture around it. HeaderBand and FooterBand place the header and footer inside the
 * margins. WritePdf runs PaintPages on a 300 dpi PDF writer and removes the file when painting
 * fails.
 */
#include "editor/layout/PagePrinter.h"

#include "editor/layout/PageFormats.h"
#include "editor/layout/PageMargins.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace kv::editor {

namespace {

std::unique_ptr<QTextDocument> laidOut(const QTextDocument* source, QPaintDevice& device, const QSizeF& page) {
    // A missing or empty source gives null, and the caller chooses the fallback.
    if (!source || source->isEmpty())
        return nullptr;
    std::unique_ptr<QTextDocument> doc(source->clone());
    // The editor's own page margins are the printer's here.
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setMargin(doc->documentMargin());
    doc->rootFrame()->setFrameFormat(root);
    // Laid out on the device, so fonts are measured at the device's resolution rather than the
    // screen's; setPageSize then makes the layout break pages at that size.
    doc->documentLayout()->setPaintDevice(&device);
    doc->setPageSize(page);
    return doc;
}

// Moves the origin to the band's corner and clips to the band, so a header or footer taller than
// its band is cut off instead of running into the text; save and restore leave the caller's
// painter state untouched.
void paintFitted(QPainter& painter, const QTextDocument& doc, const QRectF& area) {
    painter.save();
    painter.translate(area.topLeft());
    const QRectF clip(QPointF(0, 0), area.size());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

QFont numberFont(const PageNumbers& n, double scale) {
    QFont font(n.fontName);
    // An 8 pt number at fontScale 1.5 is drawn at 12 pt.
    font.setPointSizeF(n.fontSize * scale);
    font.setBold(n.bold);
    font.setItalic(n.italic);
    font.setUnderline(n.underline);
    font.setStrikeOut(n.strikeOut);
    return font;
}

}  // namespace

QRectF HeaderBand(const QRectF& page, const QRectF& text) {
    // With the page top at 0 and the text top at 40, the band runs from 10 to 40, ending at the
    // text's top.
    const double margin = text.top() - page.top();
    return QRectF(text.left(), page.top() + margin / 4, text.width(), margin * 3 / 4);
}

QRectF FooterBand(const QRectF& page, const QRectF& text) {
    const double margin = page.bottom() - text.bottom();
    // The footer starts right at the text's bottom and takes three quarters of the bottom margin,
    // leaving the last quarter at the paper's edge.
    return QRectF(text.left(), text.bottom(), text.width(), margin * 3 / 4);
}

void PaintPageFurniture(QPainter& painter, const PageFurniture& f) {
    const QRectF topBand = HeaderBand(f.page, f.text);
    const QRectF bottomBand = FooterBand(f.page, f.text);
    if (f.header && !f.header->isEmpty())
        paintFitted(painter, *f.header, topBand);
    if (f.footer && !f.footer->isEmpty())
        paintFitted(painter, *f.footer, bottomBand);
    // Without a numbering rule no number is drawn; otherwise numberOfPage decides, including
    // hidden numbers and pages before the first numbered one.
    const std::optional<int> number = f.numbers ? f.numbers->numberOfPage(f.pageNumber) : std::nullopt;
    if (!number)
        return;
    painter.save();
    painter.setFont(numberFont(*f.numbers, f.fontScale));
    // Any hAlign other than 0 or 2 centres; any vAlign other than 0 puts the number at the bottom
    // of the footer band.
    const int h = f.numbers->hAlign == 0 ? Qt::AlignLeft : f.numbers->hAlign == 2 ? Qt::AlignRight : Qt::AlignHCenter;
    const bool atTop = f.numbers->vAlign == 0;
    painter.drawText(atTop ? topBand : bottomBand, h | (atTop ? Qt::AlignTop : Qt::AlignBottom),
                     QString::number(*number));
    painter.restore();
}

QPageLayout PageLayoutOf(const PageLayout& given) {
    const PageLayout layout = WithUsableMargins(given);
    // The portrait size goes in together with the orientation; QPageLayout applies the landscape
    // swap itself, and the margins are the repaired ones.
    const QPageSize size(PageFormatSizeMm(layout.pageFormat), QPageSize::Millimeter);
    const QMarginsF margins(layout.marginLeft, layout.marginTop, layout.marginRight, layout.marginBottom);
    return QPageLayout(size, layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

Result<int> PaintPages(const PrintParts& parts, QPagedPaintDevice& device) {
    if (!parts.body)
        return makeError(InvalidArgument, QStringLiteral("no document to print"));
    if (!device.setPageLayout(PageLayoutOf(parts.layout)))
        return makeError(InvalidArgument, QStringLiteral("the page layout does not fit the device"));
    const int dpi = device.logicalDpiY();
    const QPageLayout pageLayout = device.pageLayout();
    // fullRect is the paper and paintRect is the paper less the margins, both in device pixels at
    // the device's logical dpi.
    const QRectF full = pageLayout.fullRectPixels(dpi);
    const QRectF body = pageLayout.paintRectPixels(dpi);
    if (body.width() < 1 || body.height() < 1)
        return makeError(InvalidArgument, QStringLiteral("the margins leave no room for text"));

    std::unique_ptr<QTextDocument> doc = laidOut(parts.body, device, body.size());
    if (!doc) {  // an empty note still prints one page
        doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(&device);
        doc->setPageSize(body.size());
    }
    // The band height is effectively unbounded, so a header or footer never breaks into pages;
    // paintFitted clips it to its band.
    const QSizeF marginBand(body.width(), 1e6);
    auto header = laidOut(parts.header, device, marginBand);
    auto footer = laidOut(parts.footer, device, marginBand);
    // At least one page, even if the layout reports none.
    const int pages = qMax(1, doc->pageCount());

    QPainter painter;
    if (!painter.begin(&device))
        return makeError(Failed, QStringLiteral("the printer or file could not be opened"));
    for (int page = 1; page <= pages; ++page) {
        // The first page comes with begin; newPage is only asked for from page 2.
        if (page > 1 && !device.newPage())
            return makeError(Failed, QStringLiteral("the printer refused a new page"));
        // Everything is drawn relative to the paint rectangle, the device's own origin.
        painter.save();
        // The body is one tall layout cut into pages of body.height(); with a height of 1000, page
        // 3 shows layout y 2000..3000 moved up to 0..1000, and the clip in layout coordinates
        // keeps out the neighbouring pages.
        painter.translate(0, -(page - 1) * body.height());
        const QRectF pageClip(QPointF(0, (page - 1) * body.height()), body.size());
        painter.setClipRect(pageClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = pageClip;
        doc->documentLayout()->draw(&painter, context);
        painter.restore();

        // The device's origin is the text area's top left corner.
        const QRectF text(QPointF(0, 0), body.size());
        // The paper rectangle is shifted by the paint rectangle's offset, so the paper's corner
        // sits above and left of the text origin; numbers are drawn unscaled.
        PaintPageFurniture(
            painter, {full.translated(-body.topLeft()), text, page, header.get(), footer.get(), &parts.numbers, 1.0});
    }
    painter.end();
    return pages;
}

Result<int> WritePdf(const PrintParts& parts, const QString& path, const QString& title) {
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Kelvora"));
    // The resolution the body, header and footer are laid out at, since PaintPages reads it back
    // through logicalDpiY.
    writer.setResolution(300);
    auto pages = PaintPages(parts, writer);
    if (!pages)
        QFile::remove(path);
    return pages;
}

}  // namespace kv::editor
