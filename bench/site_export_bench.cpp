// The web-site export at scale: a knowledge base of 100 folders of 100 notes (10,000 notes of
// about 1.5 KB of formatted text, each linking to two other notes and to an anchor), exported to a
// site with all cores and with one, and the same corpus exported to HTML by CherryTree when it
// is installed (run once, under xvfb-run, killed after 10 minutes), with the ratio of the two.
//
//   bench_site_export [NOTES]      NOTES defaults to 10000; 0 folders of 100 notes each

#include "BenchNotes.h"
#include "common/HeadlessGui.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "exchange/HtmlSite.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"
#include "tree/NodeRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <sys/resource.h>

using namespace kv;

namespace {

// Notes per folder. The folder count, the corpus layout and the lower bound on the note count all
// follow from it.
constexpr int kPerFolder = 100;

// Holds a copy of what main writes into the base, kept so the same corpus can be given to
// CherryTree. It has each note's id, parent folder, name, plain text and link targets, and the
// folder ids in insertion order.
struct Corpus {
    struct Note {
        qint64 id;
        qint64 parent;
        QString name;
        QString text;         // the plain text of the body
        QList<qint64> links;  // notes it links to
    };
    QList<Note> notes;
    QList<qint64> folders;
};

// toHtmlEscaped replaces the characters that would end an attribute or a tag, which both the
// attribute values and the text below need.
QString escapeXml(const QString& text) {
    return text.toHtmlEscaped();
}

// The corpus in CherryTree's XML document format: folders and notes as nodes, links as links to
// nodes.
QByteArray cherryTreeDocument(const Corpus& corpus) {
    // Walks the folders in order with one cursor over the notes, nesting each run of notes whose
    // parent is the current folder. This needs the notes grouped by folder in the same order as
    // folders, which is how main appends them; otherwise notes would be left out.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n");
    qsizetype next = 0;
    for (qint64 folder : corpus.folders) {
        xml += QStringLiteral(
                   "<node name=\"Folder %1\" unique_id=\"%1\" prog_lang=\"custom-colors\" tags=\"\" "
                   "readonly=\"0\" custom_icon_id=\"0\" is_bold=\"0\" foreground=\"\" ts_creation=\"0\" "
                   "ts_lastsave=\"0\">\n")
                   .arg(folder);
        for (; next < corpus.notes.size() && corpus.notes[next].parent == folder; ++next) {
            const Corpus::Note& note = corpus.notes[next];
            xml += QStringLiteral(
                       "<node name=\"%1\" unique_id=\"%2\" prog_lang=\"custom-colors\" tags=\"\" readonly=\"0\" "
                       "custom_icon_id=\"0\" is_bold=\"0\" foreground=\"\" ts_creation=\"0\" "
                       "ts_lastsave=\"0\"><rich_text>%3\n</rich_text>")
                       .arg(escapeXml(note.name))
                       .arg(note.id)
                       .arg(escapeXml(note.text));
            // Each link is its own rich_text span naming the target's node id, followed by a span
            // holding a space.
            for (qint64 target : note.links)
                xml += QStringLiteral("<rich_text link=\"node %1\">note %1</rich_text><rich_text> </rich_text>")
                           .arg(target);
            xml += QStringLiteral("</node>\n");
        }
        xml += QStringLiteral("</node>\n");
    }
    xml += QStringLiteral("</cherrytree>\n");
    return xml.toUtf8();
}

// CPU time of the process so far (all threads), in seconds: on a machine shared with other work
// the wall time says little, the CPU time spent says what the export costs.
double cpuSeconds() {
    // ru_utime and ru_stime are each split into seconds and microseconds. Each pair is summed
    // separately, e.g. 2 s 600,000 µs user plus 1 s 500,000 µs system gives 4.1 s.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Exports the whole tree from the root to target with the given thread count and returns the wall
// seconds, writing out the page count and the CPU seconds. The CPU figure is written even when the
// export fails; then -1 is returned and pages keeps its previous value.
double exportSeconds(KnowledgeBase& kb, const QString& target, int threads, int* pages, double* cpu) {
    exchange::HtmlSiteRequest request;
    request.targetPath = target;
    request.title = QStringLiteral("Bench");
    request.exportList = {RootNodeId};
    request.threads = threads;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    auto report = exchange::exportHtmlSite(kb, request, noProgress());
    const double seconds = timer.nsecsElapsed() / 1e9;
    *cpu = cpuSeconds() - cpuStart;
    if (!report) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(report.error().message));
        return -1;
    }
    *pages = report->pages;
    return seconds;
}

// Counts the files matching pattern under folder and all of its subfolders.
int countFiles(const QString& folder, const QString& pattern) {
    int count = 0;
    for (QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = makeHeadlessGuiApplication(argc, argv, PlatformChoice::UnlessSet);
    // The count is raised to at least one folder's worth, so 50 or 0 becomes 100; without an
    // argument it is 10,000.
    const int notes = argc > 1 ? std::max(kPerFolder, QString::fromLatin1(argv[1]).toInt()) : 10000;
    QTemporaryDir work;
    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (Status opened = kb.OpenKnowledgeBase(work.filePath(QStringLiteral("site.kvr")), prompts); !opened) {
        std::fprintf(stderr, "cannot create the file: %s\n", qPrintable(opened.error().message));
        return 1;
    }

    // Ten bodies of formatted text, each note one of them plus its own paragraph of links.
    QElapsedTimer timer;
    timer.start();
    QStringList bodies;
    QStringList texts;
    // Ten bodies are rendered once and reused by note index modulo 10. The stored HTML goes into
    // the base and the plain text into the corpus for CherryTree.
    for (int i = 0; i < 10; ++i) {
        QTextDocument doc;
        doc.setHtml(bench::bodyHtml(1500 + 50 * i, 0));
        bodies.append(editor::storedHtmlOf(doc));
        texts.append(doc.toPlainText());
    }
    Corpus corpus;
    // Folders round up, so 250 notes make 3 folders. Ids 1 to folders are the folders and the
    // notes start right after, so 10,000 notes in 100 folders get ids 101 to 10100.
    const int folders = (notes + kPerFolder - 1) / kPerFolder;
    const qint64 firstNote = folders + 1;
    {
        SqliteDatabase& db = test::database(kb);
        SqliteTransaction transaction(db);
        // One statement with explicit IDs is reused for every row and reset before each bind. Step
        // results are not checked; only the start and the commit of the transaction are.
        auto insert = db.prepare(
            "INSERT INTO NODE (ID, ParentID, Idx, TYP, NAME, DateTime, TXT) "
            "VALUES (?, ?, ?, ?, ?, 0, ?)");
        if (!insert || !transaction.started()) {
            std::fprintf(stderr, "cannot write the corpus\n");
            return 1;
        }
        for (int f = 0; f < folders; ++f) {
            const qint64 folder = f + 1;
            corpus.folders.append(folder);
            insert->reset();
            // Folders hang under parent 0 with no body, since TXT is bound to NULL.
            insert->bindAll(folder, qint64(0), f, 0, QStringLiteral("Folder %1").arg(folder)).bindNull(6);
            (void)insert->step();
        }
        for (int n = 0; n < notes; ++n) {
            const qint64 id = firstNote + n;
            const qint64 folder = 1 + n / kPerFolder;
            // Each note links to the next note, wrapping at the end, and to (n * 7919 + 13) mod
            // notes. With 10,000 notes, index 0 links to indexes 1 and 13, and index 1 links to 2
            // and 7932.
            const QList<qint64> links = {firstNote + (n + 1) % notes, firstNote + (n * 7919 + 13) % notes};
            QString body = bodies[n % 10];
            const QString paragraph = QStringLiteral(
                                          "<p><a name=\"a%1\"></a>See <a href=\"Node:\\%2\">note %2</a> and "
                                          "<a href=\"Node:\\%3#a%3\">note %3</a>.</p>")
                                          .arg(id)
                                          .arg(links[0])
                                          .arg(links[1]);
            // The links paragraph goes just before the closing body tag. It also places an anchor
            // named a plus the note's own id, which is what the second link of other notes points
            // to.
            body.insert(body.lastIndexOf(QLatin1String("</body>")), paragraph);
            editor::NoteDocument note;
            note.bodyHtml = body;
            insert->reset();
            insert->bindAll(id, folder, n % kPerFolder, 1, QStringLiteral("Note %1").arg(id))
                .bindBlob(6, editor::SaveNoteDocument(note));
            (void)insert->step();
            corpus.notes.append({id, folder, QStringLiteral("Note %1").arg(id), texts[n % 10], links});
        }
        if (!transaction.commit()) {
            std::fprintf(stderr, "cannot commit the corpus\n");
            return 1;
        }
    }
    std::printf("site export bench: %d notes in %d folders, 2 note links each, built in %.1f s\n", notes, folders,
                timer.elapsed() / 1000.0);

    int pages = 0;
    double cpu = 0;
    // The load average is printed first because the wall times depend on other work running on the
    // machine.
    std::printf("load average before: %.1f\n", [] {
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : -1.0;
    }());
    // Thread count 0 is the run reported as all cores. The second run into the same folder times
    // an export over existing output, and the better of the two is the baseline for the ratio.
    const double all = exportSeconds(kb, work.filePath(QStringLiteral("all/index.html")), 0, &pages, &cpu);
    std::printf("Kelvora, all cores (%d): %d pages in %.2f s (%.0f pages/s), %.2f s of CPU\n",
                QThread::idealThreadCount(), pages, all, pages / all, cpu);
    const double again = exportSeconds(kb, work.filePath(QStringLiteral("all/index.html")), 0, &pages, &cpu);
    std::printf("Kelvora, all cores, into the same folder again: %.2f s, %.2f s of CPU\n", again, cpu);
    const double one = exportSeconds(kb, work.filePath(QStringLiteral("one/index.html")), 1, &pages, &cpu);
    std::printf("Kelvora, one thread: %d pages in %.2f s, %.2f s of CPU\n", pages, one, cpu);
    const double best = std::min(all, again);

    const QString cherrytree = QStandardPaths::findExecutable(QStringLiteral("cherrytree"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // Setting KV_BENCH_NO_CHERRYTREE skips the comparison even when both tools are found.
    if (cherrytree.isEmpty() || xvfb.isEmpty() || qEnvironmentVariableIsSet("KV_BENCH_NO_CHERRYTREE")) {
        std::printf("CherryTree: not measured (not installed, or KV_BENCH_NO_CHERRYTREE set)\n");
        return 0;
    }
    const QString document = work.filePath(QStringLiteral("corpus.ctd"));
    {
        QFile out(document);
        if (!out.open(QIODevice::WriteOnly) || out.write(cherryTreeDocument(corpus)) < 0)
            return 1;
    }
    const QString outDir = work.filePath(QStringLiteral("cherrytree"));
    QDir().mkpath(outDir);
    QProcess process;
    // Output and errors are merged into one channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
    timer.restart();
    // timeout sends KILL after 600 s, so the unlimited wait below still ends. xvfb-run -a gives
    // CherryTree a display of its own.
    process.start(QStringLiteral("timeout"),
                  {QStringLiteral("-s"), QStringLiteral("KILL"), QStringLiteral("600"), xvfb, QStringLiteral("-a"),
                   cherrytree, document, QStringLiteral("-x"), outDir, QStringLiteral("-w"), QStringLiteral("-S")});
    process.waitForFinished(-1);
    const double theirs = timer.nsecsElapsed() / 1e9;
    const int theirPages = countFiles(outDir, QStringLiteral("*.html"));
    // A run counts as complete only with a normal exit, exit code 0 and at least one HTML page.
    // Its time includes start-up.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || theirPages == 0) {
        std::printf("CherryTree: no complete export (exit %d, %d pages after %.1f s)\n", process.exitCode(), theirPages,
                    theirs);
        // Killed at the time limit: its time was at least that.
        if (theirPages > 0)
            std::printf("ratio CherryTree / Kelvora (all cores, best): more than %.0f\n", theirs / best);
        return 0;
    }
    std::printf("CherryTree --export_to_html_dir: %d pages in %.2f s (start-up included)\n", theirPages, theirs);
    std::printf("ratio CherryTree / Kelvora (all cores, best): %.1f\n", theirs / best);
    return 0;
}
