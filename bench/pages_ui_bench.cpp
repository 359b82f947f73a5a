// The page view at scale, offscreen: a note of about 200 A4 pages in the editor widget.
//  - time to lay it out in Pages view (every page measured: the page count);
//  - time to change its zoom to 150 % and back (laid out again at the new resolution);
//  - time to type one character on page 1 and have the page count again;
//  - time to find the caret's page and line at the end of the note (the status bar's work);
//  - time to print it to PDF with page numbers, header and footer.
//
//   bench_pages_ui [--shot FILE.png]   (the second option saves a picture of the view)

#include "editor/layout/PagePrinter.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>

using namespace kv::editor;

namespace {

qint64 timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype shotAt = args.indexOf(QStringLiteral("--shot"));

    NoteEditor editor;
    editor.resize(1000, 800);
    QTextCursor c(editor.document());
    const QString paragraph = QStringLiteral(
        "Every note is laid out in pages of its own format; this paragraph is repeated to fill about two "
        "hundred of them, with a bold word here and there so that the layout has formats to carry. ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int i = 0; i < 6900; ++i) {
        c.insertText(paragraph, QTextCharFormat());
        c.insertText(QStringLiteral("Paragraph %1.").arg(i), bold);
        c.insertBlock();
    }
    editor.show();
    app.processEvents();

    PageView* view = editor.pageView();
    PageLayout layout;
    int pages = 0;
    const qint64 layoutMs = timed([&] {
        view->apply(layout, ViewMode::Pages, 100);
        pages = view->pageCount();
    });
    int zoomedPages = 0;
    const qint64 zoomMs = timed([&] {
        view->apply(layout, ViewMode::Pages, 150);
        zoomedPages = view->pageCount();
    });
    const qint64 backMs = timed([&] {
        view->apply(layout, ViewMode::Pages, 100);
        (void)view->pageCount();
    });
    const qint64 typeMs = timed([&] {
        QTextCursor first(editor.document());
        first.insertText(QStringLiteral("x"));
        (void)view->pageCount();
    });
    editor.moveCursor(QTextCursor::End);
    CaretPlace place;
    const qint64 caretMs = timed([&] { place = view->caretPlace(); });

    QTextDocument header, footer;
    header.setPlainText(QStringLiteral("Header"));
    footer.setPlainText(QStringLiteral("Footer"));
    PrintParts parts;
    parts.body = editor.document();
    parts.header = &header;
    parts.footer = &footer;
    parts.layout = layout;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
    kv::Result<int> printed = 0;
    const qint64 pdfMs = timed([&] { printed = WritePdf(parts, pdf, QStringLiteral("Bench")); });
    if (!printed) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(printed.error().message));
        return 1;
    }
    std::printf("layout in Pages view: %d A4 pages in %lld ms\n", pages, static_cast<long long>(layoutMs));
    std::printf("zoom to 150%%: %d pages laid out again in %lld ms; back to 100%% in %lld ms\n", zoomedPages,
                static_cast<long long>(zoomMs), static_cast<long long>(backMs));
    std::printf("one character typed on page 1, pages counted again: %lld ms\n", static_cast<long long>(typeMs));
    std::printf("caret at the end: page %d of %d, line %d, found in %lld ms\n", place.page, place.pageCount, place.line,
                static_cast<long long>(caretMs));
    std::printf("print to PDF: %d pages in %lld ms (%lld KiB)\n", *printed, static_cast<long long>(pdfMs),
                static_cast<long long>(QFileInfo(pdf).size() / 1024));

    if (shotAt >= 0 && shotAt + 1 < args.size()) {
        header.setHtml(QStringLiteral("<p align=center><i>Header of the note</i></p>"));
        view->setHeaderFooter(header.toHtml(), QString());
        view->showPage(2);
        editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value() - 300);
        app.processEvents();
        editor.grab().save(args[shotAt + 1]);
    }
    return 0;
}
