// Opening a 500-page PDF (written here with QPdfWriter) in the PDF viewer until its first page
// is rendered, as the view shows it. Prints the seconds of the load and of the first page.
//
//   bench_pdf_ui [PAGES]     default: 500

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int pages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            for (int line = 0; line < 40; ++line)
                painter.drawText(QPointF(200, 200 + line * 300),
                                 QStringLiteral("Page %1, line %2: text of a long document").arg(page + 1).arg(line));
        }
    }
    std::printf("%d pages, %.2f MB\n", pages, double(bytes.size()) / 1e6);

    QElapsedTimer timer;
    timer.start();
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    const double loaded = double(timer.nsecsElapsed()) / 1e9;
    const QSizeF points = document.pagePointSize(0);
    const QImage first = document.render(0, (points * 96.0 / 72.0).toSize());
    const double shown = double(timer.nsecsElapsed()) / 1e9;
    std::printf("load: %.3f s; first page rendered (%dx%d): %.3f s; page count %d\n", loaded, first.width(),
                first.height(), shown, document.pageCount());
    return first.isNull() ? 1 : 0;
}
