// Search over a generated knowledge base: N notes of about 2 KB of text each in folders of 100,
// with a rare word in one note of 1,000, a common word in most and a 2-character text. For
// each: the time to the first 10 hits and to the end of the search, through the index and
// through the scan, next to `grep -ril` over the same texts as files in the same run. Then the
// index's size against the text's size and the time to build the index.
//
//   bench_search [NOTES] [--no-full-scan]     NOTES defaults to 10000

#include "editor/note/NoteDocument.h"
#include "search/IndexBuildJob.h"
#include "search/NoteSearchText.h"
#include "search/SearchEngine.h"
#include "store/KnowledgeBase.h"
#include "store/SearchIndexTables.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

const char* const kRare = "quixotry";
const char* const kCommon = "budget";
const char* const kShort = "qu";

// Draws words from a 40-word vocabulary until the text reaches 2,000 characters, so most notes end
// slightly past that. About one word in 15 ends a sentence and a line. Indexes ending in 500 (500,
// 1500, ...) get the rare word appended, which gives 10 such notes out of 10,000. "budget" is in
// the vocabulary, and "qu" occurs inside "question".
QString noteText(QRandomGenerator& random, int index) {
    static const QStringList words =
        QStringLiteral(
            "the knowledge base keeps notes folders attachments and links between them so that nothing is lost "
            "meeting project budget plan review draft idea reference chapter summary question answer river stone "
            "window garden letter market winter summer harbour engine signal pattern")
            .split(u' ');
    QString text;
    while (text.size() < 2000) {
        text += words.at(int(random.bounded(words.size())));
        text += random.bounded(15) == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    if (index % 1000 == 500)
        text += QLatin1String(kRare);
    return text;
}

// Each line of the text becomes one escaped paragraph, so the stored note holds the same words as
// the text file that grep reads.
QByteArray noteBlob(const QString& text) {
    editor::NoteDocument note;
    QString html = QStringLiteral("<html><body>");
    for (const QString& line : text.split(u'\n'))
        html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>\n");
    note.bodyHtml = html + QStringLiteral("</body></html>");
    return editor::SaveNoteDocument(note);
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Timing {
    double first10 = 0;
    double full = 0;
    qint64 hits = 0;
};

// Times one search over the whole base. first10 is the time to the first batch and hits is that
// batch's size. Only with full are the remaining batches of 1000 drained and full set. If start
// fails, every field stays 0.
Timing timeSearch(KnowledgeBase& kb, const QString& text, search::SearchMethod method, bool full) {
    search::SearchOptions options;
    options.wholeBase = true;
    search::SearchEngine engine(kb);
    engine.setMethod(method);
    Timing timing;
    QElapsedTimer timer;
    timer.start();
    if (!engine.start(text, options, {}))
        return timing;
    auto first = engine.nextBatch();
    timing.first10 = ms(timer);
    timing.hits = first ? first->size() : 0;
    if (!full)
        return timing;
    while (engine.hasMore()) {
        auto next = engine.nextBatch(1000);
        if (!next)
            break;
        timing.hits += next->size();
    }
    timing.full = ms(timer);
    return timing;
}

// Runs a recursive, case-insensitive, names-only grep. Each output line is one matching file, so
// counting newlines gives the file count. The time includes starting the process, and the wait has
// no time limit.
double timeGrep(const QString& dir, const QString& word, int* files) {
    QElapsedTimer timer;
    timer.start();
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-ril"), word, dir});
    grep.waitForFinished(-1);
    const double elapsed = ms(timer);
    *files = int(grep.readAllStandardOutput().count('\n'));
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A missing, non-numeric or non-positive count falls back to 10,000.
    const int notes = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 10000;
    const bool fullScan = !args.contains(QStringLiteral("--no-full-scan"));
    QTemporaryDir dir;
    const QString textDir = dir.filePath(QStringLiteral("texts"));
    QDir().mkpath(textDir);
    const QString path = dir.filePath(QStringLiteral("search.kvr"));

    // The notes are written without the note reader installed: no index is kept while filling.
    KnowledgeBase kb;
    OpenPrompts prompts;
    // The new-password prompt is answered with a default NewPassword, so the file is created
    // without asking.
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (!kb.OpenKnowledgeBase(path, prompts)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }
    SqliteDatabase& db = StoreTestAccess::database(kb);
    QRandomGenerator random(7);
    qint64 textBytes = 0;
    {
        SqliteTransaction tx(db);
        qint64 folder = 0;
        // Before every 100th note, a folder row (type 0 under parent 0) is inserted and its id
        // taken from lastInsertId. Notes i to i+99 then go under it with Idx 0 to 99.
        for (int i = 0; i < notes; ++i) {
            if (i % 100 == 0) {
                (void)db.run(
                    "INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime, TXT) VALUES (0, ?1, 0, ?2, 45000, "
                    "x'')",
                    i / 100, QStringLiteral("Folder %1").arg(i / 100));
                folder = db.lastInsertId();
            }
            const QString text = noteText(random, i);
            auto insert = db.prepare(
                "INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime, TXT) VALUES (?1, ?2, 1, ?3, 45000, ?4)");
            if (insert) {
                insert->bind(1, folder).bind(2, i % 100).bind(3, QStringLiteral("Note %1").arg(i));
                insert->bindBlob(4, noteBlob(text));
                (void)insert->run();
            }
            // The same text is also written as a file for grep. Its UTF-8 size is summed into
            // textBytes, which is the basis of the index-to-text ratio.
            QFile file(QStringLiteral("%1/%2.txt").arg(textDir).arg(i));
            const QByteArray utf8 = text.toUtf8();
            textBytes += utf8.size();
            if (file.open(QIODevice::WriteOnly))
                file.write(utf8);
        }
        if (!tx.commit()) {
            std::fprintf(stderr, "cannot write the notes\n");
            return 1;
        }
    }
    (void)kb.CloseKnowledgeBase();
    // This is the size of the file with the notes but no index, measured after closing so that
    // everything is on disk.
    const qint64 plainSize = QFileInfo(path).size();

    // Indexing is installed only now, then the base is reopened and the index rebuilt and timed.
    // Closing again before measuring makes the size difference the size of the index.
    search::installSearchIndexing();
    if (!kb.OpenKnowledgeBase(path, prompts)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    QElapsedTimer build;
    build.start();
    if (Status built = search::rebuildSearchIndex(kb); !built) {
        std::fprintf(stderr, "index: %s\n", qPrintable(built.error().message));
        return 1;
    }
    const double buildMs = ms(build);
    (void)kb.CloseKnowledgeBase();
    const qint64 indexedSize = QFileInfo(path).size();
    if (!kb.OpenKnowledgeBase(path, prompts))
        return 1;

    std::printf("notes: %d, text: %.1f MB\n", notes, double(textBytes) / 1e6);
    std::printf("index: built in %.1f s (%.2f ms per note); file %.1f MB -> %.1f MB, index %.1f MB = %.2f x the text\n",
                buildMs / 1000, buildMs / notes, double(plainSize) / 1e6, double(indexedSize) / 1e6,
                double(indexedSize - plainSize) / 1e6, double(indexedSize - plainSize) / double(textBytes));
    std::printf("%-10s %12s %12s %12s %12s %10s %8s %8s\n", "text", "index 10", "scan 10", "index all", "scan all",
                "grep -ril", "hits", "files");
    // The Automatic method fills the "index" columns. With --no-full-scan, the scan's full time
    // prints as 0, and the scan/index ratio is 0 then or whenever the index time is 0.
    for (const char* word : {kRare, kCommon, kShort}) {
        const QString text = QString::fromLatin1(word);
        const Timing indexed = timeSearch(kb, text, search::SearchMethod::Automatic, true);
        const Timing scanned = timeSearch(kb, text, search::SearchMethod::Scan, fullScan);
        int files = 0;
        const double grep = timeGrep(textDir, text, &files);
        std::printf("%-10s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %7.1f ms %8lld %8d\n", word, indexed.first10,
                    scanned.first10, indexed.full, fullScan ? scanned.full : 0.0, grep, indexed.hits, files);
        std::printf("%-10s ratios: all through the index / grep %.2f; scan / index (all) %.1f\n", "",
                    indexed.full / grep, fullScan && indexed.full > 0 ? scanned.full / indexed.full : 0.0);
    }
    return 0;
}
