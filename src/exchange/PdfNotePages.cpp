/*
 * Turns one stored note into PDF pages as the page view lays them out. The constructor builds the
 * body, header and footer as text documents from the note's HTML, with each link rewritten by
 * pdfLinkHref. applyLayout then sets the note's page layout on the writer. paint lays the body out
 * at the writer's resolution, one text area per page, draws each page with its header, footer and
 * numbers, and can render a thumbnail of it. The calls must come in that order, since paint reads
 * the layout back from the writer. idOfLinkMark reads back an id that pdfLinkHref put into a mark.
 */
#include "exchange/PdfNotePages.h"

#include "editor/layout/PagePrinter.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextFrame>
#include <QUrl>

namespace kv::exchange {

// Note and attachment links become their mark followed by the id, when the rules allow and an id
// was parsed. Otherwise they come back empty and the link is removed. Web and mail addresses stay
// as they are, and anchor and inert links are removed.
QString pdfLinkHref(const QString& target, const PdfLinkRules& rules) {
    const editor::LinkTarget link = editor::parseLinkTarget(target);
    switch (link.kind) {
        case editor::LinkTargetKind::Node:
            return rules.markNoteLinks && link.id ? QLatin1String(kNoteLinkMark) + QString::number(*link.id)
                                                  : QString();
        case editor::LinkTargetKind::Attachment:
            return rules.markAttachLinks && link.id ? QLatin1String(kAttachLinkMark) + QString::number(*link.id)
                                                    : QString();
        case editor::LinkTargetKind::Web:
        case editor::LinkTargetKind::Mail:
            return link.address;
        case editor::LinkTargetKind::File: {
            // A relative path means nothing once the PDF has left this machine's folder.
            const QUrl url = link.address.startsWith(u'/') ? QUrl::fromLocalFile(link.address) : QUrl(link.address);
            return url.isValid() && !url.isRelative() ? url.toString(QUrl::FullyEncoded) : QString();
        }
        case editor::LinkTargetKind::Anchor:
        case editor::LinkTargetKind::Inert:
            break;
    }
    return {};
}

// The reverse of the mark: the mark followed by "146" gives 146. A different start, trailing
// characters such as "146x" or a negative number give nullopt.
std::optional<qint64> idOfLinkMark(const QString& href, const char* mark) {
    const QLatin1String prefix(mark);
    if (!href.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const qint64 id = QStringView(href).sliced(prefix.size()).toLongLong(&ok);
    return ok && id >= 0 ? std::optional<qint64>(id) : std::nullopt;
}

namespace {

// Settles every link target of `doc` by pdfLinkHref.
void settleLinks(QTextDocument& doc, const PdfLinkRules& rules) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() && format.anchorHref().isEmpty())
                continue;
            const QString href = pdfLinkHref(format.anchorHref(), rules);
            if (href == format.anchorHref())
                continue;
            // The writer makes a link of any text that carries an href property, even an empty one.
            if (href.isEmpty()) {
                format.clearProperty(QTextFormat::AnchorHref);
                // IsAnchor stays while the fragment still names anchors, so links into it keep a
                // target.
                if (format.anchorNames().isEmpty())
                    format.clearProperty(QTextFormat::IsAnchor);
            } else {
                format.setAnchorHref(href);
            }
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

std::unique_ptr<QTextDocument> noteDocument(const QString& html, const editor::PageLayout& layout, KnowledgeBase* kb,
                                            const PdfLinkRules& rules, bool keepEmpty) {
    // Empty header or footer HTML gives nullptr and paints nothing. The body passes keepEmpty, so
    // it always exists and paint may use it unchecked.
    if (html.isEmpty() && !keepEmpty)
        return nullptr;
    auto doc = std::make_unique<editor::NoteTextDocument>();
    if (kb)
        doc->setPictureLoader([kb](const QString& name) { return editor::LoadPictureFromLink(*kb, name); });
    doc->setUndoRedoEnabled(false);
    editor::loadHtmlInto(*doc, html, layout);
    if (doc->isEmpty() && !keepEmpty)
        return nullptr;
    settleLinks(*doc, rules);
    // The editor's page margins are the paper's here, as when printing.
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setMargin(doc->documentMargin());
    doc->rootFrame()->setFrameFormat(root);
    return doc;
}

void layOut(QTextDocument* doc, QPaintDevice& device, const QSizeF& size) {
    if (!doc)
        return;
    // Measuring with the writer as paint device sizes text at the PDF's resolution; the page size
    // then splits the body into pages.
    doc->documentLayout()->setPaintDevice(&device);
    doc->setPageSize(size);
}

}  // namespace

PdfNotePages::PdfNotePages(const editor::NoteDocument& note, KnowledgeBase* kb, const PdfLinkRules& rules)
    : m_layout(note.layout), m_numbers(editor::ReadPageNumbers(note)) {
    editor::PageLayout layout = note.layout;
    // The stored property wins; PageFormatSizeMm gives A4 for Custom and for unknown values.
    if (note.hasProperty(QStringLiteral("PageFormat")))
        layout.pageFormat = editor::ReadPageFormat(note);
    m_layout = layout;
    m_body = noteDocument(note.bodyHtml, layout, kb, rules, true);
    m_header = noteDocument(note.headerHtml, layout, kb, rules, false);
    m_footer = noteDocument(note.footerHtml, layout, kb, rules, false);
}

PdfNotePages::~PdfNotePages() = default;

Status PdfNotePages::applyLayout(QPdfWriter& writer) const {
    if (!writer.setPageLayout(editor::PageLayoutOf(m_layout)))
        return makeError(InvalidArgument, QStringLiteral("the page layout does not fit the PDF page"));
    return {};
}

Result<int> PdfNotePages::paint(QPainter& painter, QPdfWriter& writer, bool startWithNewPage,
                                const std::function<bool()>& cancelled) {
    const int dpi = writer.resolution();
    const QPageLayout pageLayout = writer.pageLayout();
    const QRectF full = pageLayout.fullRectPixels(dpi);
    const QRectF body = pageLayout.paintRectPixels(dpi);
    if (body.width() < 1 || body.height() < 1)
        return makeError(InvalidArgument, QStringLiteral("the margins leave no room for text"));
    layOut(m_body.get(), writer, body.size());
    // Header and footer get a band a million pixels high, so they never split into pages of their
    // own.
    const QSizeF band(body.width(), 1e6);
    layOut(m_header.get(), writer, band);
    layOut(m_footer.get(), writer, band);
    const int pages = qMax(1, m_body->pageCount());

    // Draws one page with the origin at the text area's top left corner, as the writer has it.
    const auto drawPage = [&](QPainter& target, int page) {
        target.save();
        // The body is one continuous layout. For page 3 with a text area 3000 pixels high, the
        // body moves up by 6000 and is clipped to y 6000..9000, which leaves that page's slice at
        // the origin.
        target.translate(0, -(page - 1) * body.height());
        const QRectF pageClip(QPointF(0, (page - 1) * body.height()), body.size());
        target.setClipRect(pageClip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = pageClip;
        m_body->documentLayout()->draw(&target, context);
        target.restore();
        const QRectF text(QPointF(0, 0), body.size());
        // The furniture is drawn after restore, unclipped, with the full page shifted so the text
        // area's corner is the origin.
        editor::PaintPageFurniture(
            target, {full.translated(-body.topLeft()), text, page, m_header.get(), m_footer.get(), &m_numbers, 1.0});
    };

    int painted = 0;
    for (int page = 1; page <= pages; ++page) {
        // Cancelling is checked only before the second and later pages, so every note painted
        // gives at least one page.
        if (page > 1 && cancelled && cancelled())
            break;
        if ((page > 1 || startWithNewPage) && !writer.newPage())
            return makeError(Failed, QStringLiteral("the PDF writer refused a new page"));
        drawPage(painter, page);
        if (m_thumbnailWidth > 0 && m_onThumbnail) {
            // For a width of 124 on a page 2480 pixels wide the scale is 0.05, so a height of 3508
            // pixels gives 175.
            const double scale = m_thumbnailWidth / full.width();
            QImage shot(m_thumbnailWidth, qMax(1, qRound(full.height() * scale)), QImage::Format_RGB888);
            shot.fill(Qt::white);
            QPainter thumb(&shot);
            thumb.setRenderHint(QPainter::Antialiasing);
            thumb.setRenderHint(QPainter::TextAntialiasing);
            thumb.scale(scale, scale);
            // drawPage puts the origin at the text area, so the thumbnail shifts by the margins to
            // show the whole page.
            thumb.translate(body.topLeft() - full.topLeft());
            drawPage(thumb, page);
            thumb.end();
            if (Status kept = m_onThumbnail(shot); !kept)
                return kept.error();
        }
        ++painted;
    }
    return painted;
}

}  // namespace kv::exchange
