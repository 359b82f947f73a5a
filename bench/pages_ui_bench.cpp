// The page view at scale, offscreen: a note of about 200 A4 pages.
//  - time to lay it out in pages (page count at the page's text width);
//  - time to change its zoom (a new text width, laid out again);
//  - time to print it to PDF with page numbers, header and footer.
//
//   bench_pages_ui

#include "editor/PageFormats.h"
#include "editor/PagePrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

using namespace kv::editor;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTextDocument body;
    QTextCursor c(&body);
    const QString paragraph = QStringLiteral(
        "Every note is laid out in pages of its own format; this paragraph is repeated to fill about two "
        "hundred of them, with a bold word here and there so that the layout has formats to carry. ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int i = 0; i < 4600; ++i) {
        c.insertText(paragraph);
        c.insertText(QStringLiteral("Paragraph %1.").arg(i), bold);
        c.insertBlock();
    }

    PageLayout layout;
    const QPageLayout pageLayout = PageLayoutOf(layout);
    const QRect text = pageLayout.paintRectPixels(96);

    QElapsedTimer timer;
    timer.start();
    body.setPageSize(QSizeF(text.width(), text.height()));
    const int pages = body.pageCount();
    const qint64 layoutMs = timer.elapsed();

    timer.restart();
    body.setPageSize(QSizeF(text.width() * 1.5, text.height() * 1.5));  // 150 %
    const int zoomedPages = body.pageCount();
    const qint64 zoomMs = timer.elapsed();

    QTextDocument header, footer;
    header.setPlainText(QStringLiteral("Header"));
    footer.setPlainText(QStringLiteral("Footer"));
    PrintParts parts;
    parts.body = &body;
    parts.header = &header;
    parts.footer = &footer;
    parts.layout = layout;
    QTemporaryDir dir;
    timer.restart();
    const auto printed = WritePdf(parts, dir.filePath(QStringLiteral("note.pdf")), QStringLiteral("Bench"));
    const qint64 pdfMs = timer.elapsed();
    if (!printed) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(printed.error().message));
        return 1;
    }
    std::printf("layout in pages: %d A4 pages in %lld ms\n", pages, static_cast<long long>(layoutMs));
    std::printf("zoom to 150%%: %d pages laid out again in %lld ms\n", zoomedPages, static_cast<long long>(zoomMs));
    std::printf("print to PDF: %d pages in %lld ms (%lld KiB)\n", *printed, static_cast<long long>(pdfMs),
                static_cast<long long>(QFileInfo(dir.filePath(QStringLiteral("note.pdf"))).size() / 1024));
    return 0;
}
