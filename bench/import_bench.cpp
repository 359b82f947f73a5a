// The import of a folder of notes, as `kvrtool import-dir` does it: writes N notes of about 2 KB
// of HTML each (headings, paragraphs with bold, italic and linked runs, a list) into a tree of
// folders of 100 notes, imports the tree into a new knowledge base and prints the rate. The
// empty-file import of the same tree, in the same run, is the reference for the cost of the tree
// itself (the bodies of those notes are not read).
// Then the compression of stored notes: the payloads of the first 2,000 imported notes through
// zlib as version 1 stored them (a compressor set up per note), zlib with one compressor kept
// and reset, and zstd with one context kept, at a few levels: time per note and stored size.
//
//   bench_import [NOTES]     NOTES defaults to 10000

#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"
#include "tree/DirectoryImport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <zlib.h>
#include <zstd.h>

using namespace kv;

namespace {

// Builds one note's HTML from the shared generator: a title and heading with the index, paragraphs
// of 20 to 49 words until the text reaches 1,700 characters, then a three-item list; with the seed
// fixed in main the notes are the same every run.
QByteArray noteHtml(QRandomGenerator& random, int index) {
    static const QStringList words =
        QStringLiteral(
            "the knowledge base keeps notes folders attachments and links between them so that nothing is lost "
            "meeting project budget plan review draft idea reference chapter summary question answer")
            .split(u' ');
    // Each word draws one of 12 cases: 0 makes it bold, 1 italic, 2 a link whose address and text
    // are the word, and the nine others leave it plain, so about a quarter of the words carry
    // markup.
    const auto sentence = [&](int count) {
        QString text;
        for (int w = 0; w < count; ++w) {
            const QString& word = words.at(int(random.bounded(words.size())));
            switch (random.bounded(12)) {
                case 0:
                    text += QStringLiteral("<b>%1</b> ").arg(word);
                    break;
                case 1:
                    text += QStringLiteral("<i>%1</i> ").arg(word);
                    break;
                case 2:
                    text += QStringLiteral("<a href=\"https://example.org/%1\">%1</a> ").arg(word);
                    break;
                default:
                    text += word + QLatin1Char(' ');
            }
        }
        return text;
    };
    QString html = QStringLiteral(
                       "<html><head><meta charset=\"utf-8\"><title>Note %1</title></head><body>\n"
                       "<h2>Note %1</h2>\n")
                       .arg(index);
    // The length is counted in UTF-16 units, which equal bytes here since the words and tags are
    // ASCII; the last paragraph added can carry the note past 1,700.
    while (html.size() < 1700)
        html += QStringLiteral("<p>%1</p>\n").arg(sentence(20 + int(random.bounded(30))));
    html += QStringLiteral("<ul>\n");
    for (int i = 0; i < 3; ++i)
        html += QStringLiteral("<li>%1</li>\n").arg(sentence(5));
    html += QStringLiteral("</ul>\n</body></html>\n");
    return html.toUtf8();
}

// Folders of 100 notes, ten of them in each top folder.
QString notePath(const QString& root, int index) {
    // Index 12345 gives part012/group3/note012345.html: the part changes every 1,000 notes and the
    // group every 100, so each group folder holds 100 notes and each part ten groups.
    return root + QStringLiteral("/part%1/group%2/note%3.html")
                      .arg(index / 1000, 3, 10, QLatin1Char('0'))
                      .arg(index / 100 % 10)
                      .arg(index, 6, 10, QLatin1Char('0'));
}

// Creates the file with a default NewPassword from the prompts; on failure the error message is
// printed and false returned.
bool openNew(KnowledgeBase& kb, const QString& path) {
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (Status opened = kb.OpenKnowledgeBase(path, prompts); !opened) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path), qPrintable(opened.error().message));
        return false;
    }
    return true;
}

// The uncompressed payload of a stored note: what SaveNoteDocument compresses.
QByteArray payloadOf(const QByteArray& blob) {
    // The stored blob is taken as 16 leading bytes followed by one zstd frame; the output is sized
    // from the frame's recorded content size and filled by one ZSTD_decompress call.
    QByteArray out(qsizetype(ZSTD_getFrameContentSize(blob.constData() + 16, size_t(blob.size() - 16))),
                   Qt::Uninitialized);
    ZSTD_decompress(out.data(), size_t(out.size()), blob.constData() + 16, size_t(blob.size() - 16));
    return out;
}

// Each method packs every payload three times, and both figures are averages over those 3 × N
// calls, e.g. 2,000 notes packed in 0.6 s in all gives 100 us per note.
void compareCompressors(const std::vector<QByteArray>& payloads) {
    const auto run = [&](const char* name, const std::function<qsizetype(const QByteArray&)>& pack) {
        QElapsedTimer clock;
        clock.start();
        qint64 total = 0;
        for (int round = 0; round < 3; ++round)
            for (const QByteArray& payload : payloads)
                total += pack(payload);
        const double us = clock.nsecsElapsed() / 1e3 / (3.0 * double(payloads.size()));
        std::printf("  %-34s %7.1f us/note %8.0f bytes/note\n", name, us,
                    double(total) / (3.0 * double(payloads.size())));
    };
    std::printf("compression of %zu stored notes (payload %.0f bytes/note on average):\n", payloads.size(), [&] {
        double sum = 0;
        for (const QByteArray& p : payloads)
            sum += double(p.size());
        return sum / double(payloads.size());
    }());
    // One output buffer shared by all methods, resized before each note to the method's worst-case
    // bound so a single call has room for the whole result.
    QByteArray out;
    // compress2 sets up and tears down a whole deflate stream on every call, the per-note cost
    // that the reset variants below avoid.
    run("zlib 6, compress2 per note (v1)", [&](const QByteArray& p) {
        uLongf size = compressBound(uLong(p.size()));
        out.resize(qsizetype(size));
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(p.constData()),
                  uLong(p.size()), 6);
        return qsizetype(size);
    });
    for (const int level : {1, 6}) {
        z_stream stream{};
        // One stream per level, initialised once and ended after all three rounds of that level.
        deflateInit(&stream, level);
        run(level == 1 ? "zlib 1, one stream reset per note" : "zlib 6, one stream reset per note",
            [&](const QByteArray& p) {
                // deflateReset clears the previous note's state and total_out while keeping the
                // allocated stream, so total_out afterwards is this note's size alone.
                deflateReset(&stream);
                out.resize(qsizetype(deflateBound(&stream, uLong(p.size()))));
                stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.constData()));
                stream.avail_in = uInt(p.size());
                stream.next_out = reinterpret_cast<Bytef*>(out.data());
                stream.avail_out = uInt(out.size());
                // With avail_out at deflateBound, the single Z_FINISH call has room to write the
                // whole compressed note.
                deflate(&stream, Z_FINISH);
                return qsizetype(stream.total_out);
            });
        deflateEnd(&stream);
    }
    // One compression context for all zstd levels, freed by ZSTD_freeCCtx when the unique_ptr
    // goes; each ZSTD_compressCCtx call passes its own level.
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    for (const int level : {1, 3, 5, 7}) {
        const QByteArray name = "zstd " + QByteArray::number(level) + ", one context" + (level == 5 ? " (v2)" : "");
        run(name.constData(), [&](const QByteArray& p) {
            out.resize(qsizetype(ZSTD_compressBound(size_t(p.size()))));
            return qsizetype(ZSTD_compressCCtx(context.get(), out.data(), size_t(out.size()), p.constData(),
                                               size_t(p.size()), level));
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A count given on the command line is raised to at least 100, so a non-number, which toInt
    // turns into 0, runs 100 notes.
    const int notes = argc > 1 ? std::max(100, QString::fromLatin1(argv[1]).toInt()) : 10000;
    QTemporaryDir work;
    const QString full = work.filePath(QStringLiteral("full"));
    const QString empty = work.filePath(QStringLiteral("empty"));

    QElapsedTimer timer;
    timer.start();
    // Fixed seed, so the note contents repeat from run to run.
    QRandomGenerator random(7);
    qint64 bytes = 0;
    for (int i = 0; i < notes; ++i) {
        const QString path = notePath(full, i);
        const QString emptyPath = notePath(empty, i);
        // notePath changes folder only at multiples of 100, so the folders of both trees are
        // created at the first note of each group.
        if (i % 100 == 0) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QDir().mkpath(QFileInfo(emptyPath).absolutePath());
        }
        QFile file(path);
        const QByteArray html = noteHtml(random, i);
        bytes += html.size();
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // The twin in the empty tree has the same path below its root and no bytes.
        QFile(emptyPath).open(QIODevice::WriteOnly);
    }
    std::printf("import bench: %d notes of %.0f bytes of HTML on average written in %.1f s\n", notes,
                double(bytes) / notes, timer.elapsed() / 1000.0);

    std::vector<QByteArray> payloads;
    // Creates a new knowledge base and imports one tree into it; only import.run is timed, and the
    // file size is taken after the import, before the close.
    const auto importInto = [&](const QString& kvr, const QString& source, bool bodies, double* seconds,
                                double* megabytes) {
        KnowledgeBase kb;
        if (!openNew(kb, kvr))
            return false;
        DirectoryImport import(kb);
        const editor::NoteFileConverter converter;
        // With bodies set, each file's body comes from the note converter; without it the import
        // has no body maker.
        if (bodies)
            import.setBodyMaker([&converter](const QString& filePath) { return converter.blobFromFile(filePath); });
    QElapsedTimer clock;
    clock.start();
    auto result = import.run(source, RootNodeId, Placement::LastChild);
    *seconds = clock.nsecsElapsed() / 1e9;
    if (!result) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.error().message));
        return false;
    }
    *megabytes = kb.fileSize() / 1048576.0;
    if (bodies) {
        // After the full import, up to 2,000 non-empty TXT blobs in ID order are unpacked into
        // payloads for the compression comparison.
        auto stmt = kv::test::database(kb).prepare("SELECT TXT FROM NODE WHERE length(TXT) > 0 ORDER BY ID LIMIT 2000");
        while (stmt && stmt->step().valueOr(false))
            payloads.push_back(payloadOf(stmt->blob(0)));
    }
    return kb.CloseKnowledgeBase().ok();
};
double emptySeconds = 0, emptyMb = 0, fullSeconds = 0, fullMb = 0;
// The empty tree is imported first; if it fails, the full import is not attempted.
if (!importInto(work.filePath(QStringLiteral("empty.kvr")), empty, false, &emptySeconds, &emptyMb) ||
    !importInto(work.filePath(QStringLiteral("full.kvr")), full, true, &fullSeconds, &fullMb))
    return 1;
// Rates are notes divided by the timed import seconds.
std::printf(
    "import-dir, empty files, bodies left unread (reference): %d notes in %.2f s (%.0f notes/s), file %.1f MB\n", notes,
    emptySeconds, notes / emptySeconds, emptyMb);
std::printf("import-dir, 2 KB HTML notes:                            %d notes in %.2f s (%.0f notes/s), file %.1f MB\n",
            notes, fullSeconds, notes / fullSeconds, fullMb);
// Uses only the payloads collected from the full import.
compareCompressors(payloads);
return 0;
}
