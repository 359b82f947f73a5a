// Load and save times of stored notes of about 10 KB, 1 MB and 10 MB of text (the largest with a
// 500-row table), next to QTextDocument::setHtml / toHtml of the same HTML in the same run, and
// the stored (compressed) size against the raw HTML size.
//
//   load  = LoadNoteDocument (check, inflate, parse) + setHtml into the note's document
//   save  = toHtml of the document + SaveNoteDocument (deflate)
//   write = WriteNoteText of the blob (new bytes each time) in its own synchronous=FULL transaction
//   read  = ReadNoteText of the blob with SQLite's page cache emptied first
// Each figure is the best of a few runs.
//
//   bench_note [--page-size BYTES]

#include "BenchNotes.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "editor/note/NoteTextDocument.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kv;
using kv::bench::bestMs;
using kv::bench::bodyHtml;
using namespace kv::editor;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--page-size")); at >= 0 && at + 1 < args.size())
        crypto::setNewFilePageSizeForBench(args[at + 1].toInt());
    QTemporaryDir dir;
    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    const QString path = dir.filePath(QStringLiteral("bench.kvr"));
    if (!kb.OpenKnowledgeBase(path, prompts) ||
        !kv::test::database(kb).run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, 'n', 0)")) {
        std::fprintf(stderr, "cannot create the knowledge base\n");
        return 1;
    }
    const qint64 id = kv::test::database(kb).lastInsertId();

    std::printf("%-8s %10s %10s %7s | %9s %9s %6s | %9s %9s %6s | %9s %9s\n", "note", "html", "stored", "ratio",
                "load ms", "setHtml", "x", "save ms", "toHtml", "x", "write ms", "read ms");
    const struct {
        const char* name;
        qsizetype bytes;
        int rows;
        int runs;
    } sizes[] = {{"10 KB", 10 * 1024, 0, 20}, {"1 MB", 1024 * 1024, 0, 3}, {"10 MB", 10 * 1024 * 1024, 500, 2}};
    for (const auto& size : sizes) {
        NoteDocument note = newNoteDocument({});
        // The editor's own normalised form, as a saved note holds it.
        note.bodyHtml = bodyHtmlFromSource(bodyHtml(size.bytes, size.rows), NoteSourceKind::Html, note.layout);
        const QByteArray blob = SaveNoteDocument(note);
        const qsizetype htmlBytes = note.bodyHtml.toUtf8().size();

        NoteTextDocument loadedDoc;
        const double load = bestMs(size.runs, [&] {
            auto loaded = LoadNoteDocument(blob);
            loadHtmlInto(loadedDoc, loaded->bodyHtml, loaded->layout);
        });
        QTextDocument plainDoc;
        const double setHtml = bestMs(size.runs, [&] { plainDoc.setHtml(note.bodyHtml); });
        QByteArray saved;
        const double save = bestMs(size.runs, [&] {
            NoteDocument copy = note;
            copy.bodyHtml = storedHtmlOf(loadedDoc);
            saved = SaveNoteDocument(copy);
        });
        QString html;
        const double toHtml = bestMs(size.runs, [&] { html = plainDoc.toHtml(); });
        if (Status written = WriteNoteText(kb, id, blob); !written) {
            std::fprintf(stderr, "cannot write the note: %s\n", qPrintable(written.error().message));
            return 1;
        }
        // SQLite leaves pages whose bytes do not change untouched, and a transaction that changes
        // nothing writes and syncs nothing: each write stores other bytes of the same size than the
        // one before, as a save of an edited note does, and commits them under synchronous=FULL.
        QByteArray other = blob;
        for (qsizetype i = 0; i < other.size(); ++i)
            other[i] = char(~other[i]);
        int writes = 0;
        const double write = bestMs(size.runs, [&] {
            if (Status written = WriteNoteText(kb, id, (++writes % 2) ? other : blob); !written)
                std::fprintf(stderr, "write failed: %s\n", qPrintable(written.error().message));
        });
        // Read through the file, as the first look at a note after the open does: SQLite's own
        // page cache would otherwise answer from memory, so the file is reopened (untimed) first.
        double read = 1e300;
        for (int run = 0; run < size.runs; ++run) {
            (void)kb.CloseKnowledgeBase();
            if (!kb.OpenKnowledgeBase(path, {})) {
                std::fprintf(stderr, "cannot reopen the knowledge base\n");
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            auto loaded = ReadNoteText(kb, id);
            read = std::min(read, timer.nsecsElapsed() / 1e6);
            if (!loaded || loaded->size() == 0)
                std::fprintf(stderr, "read failed\n");
        }
        if (saved != blob)
            std::fprintf(stderr, "warning: %s: save after load changed the bytes\n", size.name);

        std::printf("%-8s %10lld %10lld %6.1f%% | %9.2f %9.2f %6.2f | %9.2f %9.2f %6.2f | %9.2f %9.2f\n", size.name,
                    qlonglong(htmlBytes), qlonglong(blob.size()), 100.0 * double(blob.size()) / double(htmlBytes), load,
                    setHtml, load / setHtml, save, toHtml, save / toHtml, write, read);
    }
    std::printf("ratio: stored size / raw HTML size; x: our time / QTextDocument's time for the same HTML\n");
    std::printf("page size: %d\n", crypto::newFilePageSize());
    return 0;
}
