// Reading and writing a 5 MB RTF file (formatted text, tables and pictures), next to
// QTextDocument::setHtml of the same document as HTML, and next to LibreOffice's own conversion
// of the file when soffice can convert documents here. Each figure is the best of three runs.
//
//   read   = readRtf of the file into a QTextDocument
//   write  = writeRtf of that document
//   html   = setHtml of the document's HTML (the same content) into a QTextDocument
//   soffice = soffice --headless --convert-to odt of the file (process start included)

#include "BenchNotes.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <functional>

using namespace kv;

namespace {

using kv::bench::bestMs;

// About `bytes` of RTF: paragraphs with changing formatting, a table every 50 paragraphs and a
// 64 x 48 PNG picture every 200.
QByteArray sampleRtf(qsizetype bytes) {
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray picture = "{\\pict\\pngblip\\picw64\\pich48\\picwgoal960\\pichgoal720\n" + png.toHex() + "}";
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}"
        "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue255;}\n";
    for (int i = 0; rtf.size() < bytes; ++i) {
        rtf += "\\pard\\sa120\\f0\\fs24 Paragraph " + QByteArray::number(i) +
               " with {\\b bold}, {\\i italic}, {\\cf1 red} and {\\f1\\ul underlined words} in a line of "
               "ordinary text that goes on for a while, caf\\'e9 and \\u8364? too.\\par\n";
        if (i % 50 == 49) {
            for (int r = 0; r < 5; ++r) {
                rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n";
                for (int c = 0; c < 3; ++c)
                    rtf += "\\pard\\intbl Cell " + QByteArray::number(r) + "." + QByteArray::number(c) + "\\cell ";
                rtf += "\\row\n";
            }
        }
        if (i % 200 == 199)
            rtf += "\\pard " + picture + "\\par\n";
    }
    return rtf + "}";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray rtf = sampleRtf(5 * 1024 * 1024);
    std::printf("RTF file: %.2f MB\n", rtf.size() / 1048576.0);

    QTextDocument document;
    const double read = bestMs(3, [&] { (void)rtf::readRtf(rtf, document); });
    std::printf("read  (readRtf):  %8.1f ms  (%d blocks)\n", read, document.blockCount());
    QByteArray written;
    const double write = bestMs(3, [&] { written = rtf::writeRtf(document); });
    std::printf("write (writeRtf): %8.1f ms  (%.2f MB)\n", write, written.size() / 1048576.0);

    const QString html = document.toHtml();
    QTextDocument fromHtml;
    const double setHtml = bestMs(3, [&] { fromHtml.setHtml(html); });
    std::printf("setHtml of the same document as HTML (%.2f MB): %8.1f ms\n", html.size() / 1048576.0, setHtml);

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("bench.rtf")));
    if (soffice.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        std::printf("soffice: not installed\n");
        return 0;
    }
    file.write(rtf);
    file.close();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
                            QStringLiteral("--outdir"), dir.path(), file.fileName()});
    process.waitForFinished(600000);
    if (QFile::exists(dir.filePath(QStringLiteral("bench.odt"))))
        std::printf("soffice --convert-to odt: %8.1f ms (one run, start-up included)\n", timer.nsecsElapsed() / 1e6);
    else
        std::printf("soffice: cannot convert documents here (no Writer module)\n");
    return 0;
}
