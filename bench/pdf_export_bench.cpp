// The branch PDF export: 1,000 and 10,000 short notes in folders of 100, and one note of about
// 500 pages: seconds, pages per second and peak resident memory. Each case runs in a process of
// its own (this program started again with the case's name), so that its peak is its own.
// When cherrytree and xvfb-run are installed, the same short-note corpus is exported to PDF by
// cherrytree from the command line too, killed after a time limit.
//
//   bench_pdf_export            every case
//   bench_pdf_export notes N [thumbnails]    N short notes (with page thumbnails)
//   bench_pdf_export long [thumbnails]       the one long note

#include "common/HeadlessGui.h"
#include "editor/note/NoteDocument.h"
#include "exchange/PdfExport.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

// Folder size shared by both corpora, so that ours and cherrytree's have the same shape: 1,000
// notes make 10 full folders, and 1,050 would make 11 with 50 in the last.
constexpr int kNotesPerFolder = 100;

// Reads VmHWM, the peak resident size in kB, and divides by 1024; for example "VmHWM:  204800 kB"
// gives 200.0. Returns -1 when the file cannot be opened or has no such line.
double peakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The chapter number is n % 97, so it cycles through 0 to 96: note 100 cites chapter 3.
QString shortBody(int n) {
    return QStringLiteral(
               "<p><b>Note %1</b></p><p>The knowledge base keeps notes, folders and attachments so that "
               "nothing is lost. Meeting %1: project budget, plan review and the next draft.</p>"
               "<p>Reference chapter %2, summary and <i>questions</i> to answer.</p>")
        .arg(n)
        .arg(n % 97);
}

// The reserve guesses about 120 characters per paragraph; main asks for 11,800 paragraphs for the
// note of about 500 pages.
QString longBody(int paragraphs) {
    QString html;
    html.reserve(paragraphs * 120);
    for (int i = 0; i < paragraphs; ++i)
        html += QStringLiteral(
                    "<p>Paragraph %1 of the long note: the knowledge base keeps every page of it as text "
                    "that can be found again.</p>")
                    .arg(i);
    return html;
}

// Prepares a new statement on each call and stores the saved form of a NoteDocument whose fields,
// apart from bodyHtml, keep their defaults; TYP 1 marks a note, and the result is whether the step
// succeeded.
bool insertNote(KnowledgeBase& kb, qint64 parent, int idx, const QString& name, const QString& body) {
    editor::NoteDocument note;
    note.bodyHtml = body;
    auto stmt = test::database(kb).prepare(
        "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, TXT) VALUES (?1, ?2, 1, 0, ?3, 0, 0, "
        "?4)");
    if (!stmt)
        return false;
    stmt->bind(1, parent).bind(2, idx).bind(3, name).bindBlob(4, editor::SaveNoteDocument(note));
    return stmt->step().ok();
}

// A knowledge base of `notes` short notes in folders of 100, or of one long note.
bool buildCorpus(KnowledgeBase& kb, const QString& path, int notes, int longParagraphs) {
    OpenPrompts prompts;
    // Any request for a new password gets an empty NewPassword, so the corpus file is opened
    // without asking for input.
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (!kb.OpenKnowledgeBase(path, prompts).ok())
        return false;
    SqliteDatabase& db = test::database(kb);
    // Every insert runs inside this one transaction, which is committed only at the end.
    SqliteTransaction transaction(db);
    // The long note goes at the top level (ParentID 0). Main passes either longParagraphs or
    // notes, never both.
    if (longParagraphs > 0) {
        if (!insertNote(kb, 0, 0, QStringLiteral("Long note"), longBody(longParagraphs)))
            return false;
    }
    // Runs while folder * 100 < notes, so 0 notes make no folder and 10,000 make 100 folders.
    for (int folder = 0; folder * kNotesPerFolder < notes; ++folder) {
        if (!db.run("INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime) "
                    "VALUES (0, ?1, 0, 0, ?2, 0, 0)",
                    folder, QStringLiteral("Folder %1").arg(folder))
                 .ok())
            return false;
        const qint64 folderId = db.lastInsertId();
        // The second bound stops a partial last folder at the requested count.
        for (int i = 0; i < kNotesPerFolder && folder * kNotesPerFolder + i < notes; ++i) {
            const int n = folder * kNotesPerFolder + i;
            if (!insertNote(kb, folderId, i, QStringLiteral("Note %1").arg(n), shortBody(n)))
                return false;
        }
    }
    return transaction.commit().ok();
}

// Notes when the export turns from painting pages to its second pass (the marquee).
class PhaseClock : public Progress {
public:
    // The clock starts when the object is built, so pagesSeconds counts from just after the export
    // timer in runCase starts.
    PhaseClock() { m_timer.start(); }
    // Only the first switch to the marquee is recorded. Later calls, and calls turning it off,
    // change nothing.
    void setMarquee(bool on) override {
        if (on && m_pagesDone < 0)
            m_pagesDone = m_timer.nsecsElapsed() / 1e9;
    }
    // Stays -1 if the export never turns the marquee on.
    double pagesSeconds() const { return m_pagesDone; }

private:
    QElapsedTimer m_timer;
    double m_pagesDone = -1;
};

// Builds the corpus in a temporary folder, exports the whole tree to PDF, times it and prints one
// line. Returns 1 if building or exporting fails.
int runCase(const QString& label, int notes, int longParagraphs, bool thumbnails) {
    QTemporaryDir dir;
    KnowledgeBase kb;
    if (!buildCorpus(kb, dir.filePath(QStringLiteral("corpus.kvr")), notes, longParagraphs)) {
        std::printf("%s: could not build the corpus\n", qPrintable(label));
        return 1;
    }
    exchange::PdfExportOptions options;
    options.info.title = QStringLiteral("Bench");
    options.thumbnails = thumbnails;
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QElapsedTimer timer;
    timer.start();
    PhaseClock phases;
    // Node 0 is the ParentID of the top-level nodes, so {0} exports the whole tree.
    const auto report = exchange::exportPdf(kb, {0}, out, options, phases);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!report) {
        std::printf("%s: failed: %s\n", qPrintable(label), qPrintable(report.error().message));
        return 1;
    }
    // The second pass is the total minus the page phase: with 10 s in all and the marquee at 7 s,
    // it prints 7.00 s and 3.00 s. Pages per second use the total.
    std::printf(
        "%-22s %6d notes %6d pages %8.2f s (pages %.2f s, qpdf pass %.2f s) %8.1f pages/s  peak RSS %6.1f MB  "
        "file %.1f MB\n",
        qPrintable(label), report->notes, report->pages, seconds, phases.pagesSeconds(),
        seconds - phases.pagesSeconds(), report->pages / seconds, peakResidentMb(), QFileInfo(out).size() / 1048576.0);
    return 0;
}

// toHtmlEscaped also escapes the double quote, so the result can go into the quoted attributes as
// well as the element text.
QString xmlText(const QString& text) {
    return text.toHtmlEscaped();
}

// The short-note corpus as a cherrytree XML document.
bool writeCherryTreeCorpus(const QString& path, int notes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n";
    int id = 1;
    // Returns only the opening tag and rich_text, not </node>, so that a folder can stay open
    // around its notes. Each call takes the next unique_id, counting from 1 in document order.
    const auto node = [&id](const QString& name, const QString& text) {
        return QStringLiteral(
                   "<node name=\"%1\" unique_id=\"%2\" prog_lang=\"custom-colors\" tags=\"\" readonly=\"0\" "
                   "custom_icon_id=\"0\" is_bold=\"0\" foreground=\"\" ts_creation=\"0\" ts_lastsave=\"0\">"
                   "<rich_text>%3</rich_text>")
            .arg(xmlText(name))
            .arg(id++)
            .arg(xmlText(text));
    };
    for (int folder = 0; folder * kNotesPerFolder < notes; ++folder) {
        xml += node(QStringLiteral("Folder %1").arg(folder), QString()).toUtf8();
        for (int i = 0; i < kNotesPerFolder && folder * kNotesPerFolder + i < notes; ++i) {
            const int n = folder * kNotesPerFolder + i;
            const QString text = QStringLiteral(
                                     "Note %1\nThe knowledge base keeps notes, folders and attachments so "
                                     "that nothing is lost. Meeting %1: project budget, plan review and "
                                     "the next draft.\nReference chapter %2, summary and questions to "
                                     "answer.\n")
                                     .arg(n)
                                     .arg(n % 97);
            // A note has no children, so it is closed at once.
            xml += (node(QStringLiteral("Note %1").arg(n), text) + QStringLiteral("</node>\n")).toUtf8();
        }
        // A folder is closed only after all of its notes, which nests them inside it.
        xml += "</node>\n";
    }
    xml += "</cherrytree>\n";
    return file.write(xml) == xml.size();
}

// Writes the corpus, then runs cherrytree under xvfb-run for a display and under /usr/bin/time for
// its peak memory. Output channels are merged, so time's maxrss_kb line ends up in the text that
// is read back.
void runCherryTree(int notes, int limitSeconds) {
    QTemporaryDir dir;
    const QString corpus = dir.filePath(QStringLiteral("corpus.ctd"));
    if (!writeCherryTreeCorpus(corpus, notes)) {
        std::printf("cherrytree %d notes: could not write the corpus\n", notes);
        return;
    }
    const QString outDir = dir.filePath(QStringLiteral("pdf"));
    QDir().mkpath(outDir);  // cherrytree writes into an existing folder only
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    // Killed outright at the limit: a program that hangs in a modal dialog ignores gentler signals.
    process.start(
        QStringLiteral("timeout"),
        {QStringLiteral("-s"), QStringLiteral("KILL"), QString::number(limitSeconds), QStringLiteral("xvfb-run"),
         QStringLiteral("-a"), QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("maxrss_kb=%M"),
         QStringLiteral("cherrytree"), corpus, QStringLiteral("-p"), outDir, QStringLiteral("-w")});
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QString output = QString::fromLocal8Bit(process.readAll());
    QString rss = QStringLiteral("?");
    // The last match is used, and 10 skips the marker "maxrss_kb=". For example maxrss_kb=307200
    // prints 300.0 MB.
    if (const qsizetype at = output.lastIndexOf(QLatin1String("maxrss_kb=")); at >= 0)
        rss = QString::number(output.mid(at + 10).section(u'\n', 0, 0).toDouble() / 1024.0, 'f', 1);
    QStringList pdfs;
    // Only the first PDF found is counted, and qpdf reports its page count.
    QDirIterator it(outDir, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pdfs << it.next();
    QString pages = QStringLiteral("none");
    if (!pdfs.isEmpty()) {
        QProcess count;
        count.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdfs.first()});
        count.waitForFinished();
        pages = QString::fromLatin1(count.readAllStandardOutput()).trimmed();
    }
    // A kill is inferred from the elapsed time, not from the exit status: with a 120 s limit, a
    // run of 119.6 s is reported as killed.
    std::printf("cherrytree %6d notes: exit %d%s after %.1f s, peak RSS %s MB, PDF pages: %s\n", notes,
                process.exitCode(), seconds >= limitSeconds - 0.5 ? " (killed at the limit)" : "", seconds,
                qPrintable(rss), qPrintable(pages));
    // Only the last 300 characters are printed, with runs of whitespace collapsed.
    if (process.exitCode() != 0 && !output.isEmpty())
        std::printf("  last output: %s\n", qPrintable(output.right(300).simplified()));
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = makeHeadlessGuiApplication(argc, argv, PlatformChoice::Always);
    // mid(1) drops the program path, so args.value(0) is the case name and value() yields an empty
    // string when a word is absent.
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool thumbnails = args.contains(QStringLiteral("thumbnails"));
    const QString withThumbnails = thumbnails ? QStringLiteral(", thumbnails") : QString();
    // N is parsed with toInt, so a non-numeric N gives 0 notes.
    if (args.value(0) == QLatin1String("notes"))
        return runCase(QStringLiteral("%1 short notes%2").arg(args.value(1), withThumbnails), args.value(1).toInt(), 0,
                       thumbnails);
    if (args.value(0) == QLatin1String("long"))
        return runCase(QStringLiteral("one long note%1").arg(withThumbnails), 0, 11800, thumbnails);

    // The children's output is forwarded straight to this process's channels, so each prints its
    // own line. The word "thumbnails" is not passed on to them.
    for (const QStringList& child :
         {QStringList{QStringLiteral("notes"), QStringLiteral("1000")},
          QStringList{QStringLiteral("notes"), QStringLiteral("10000")}, QStringList{QStringLiteral("long")}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(), child);
        process.waitForFinished(-1);
    }
    std::fflush(stdout);
    if (QStandardPaths::findExecutable(QStringLiteral("cherrytree")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
        std::printf("cherrytree: not installed, not compared\n");
        return 0;
    }
    // 50 and 1,000 notes get 120 s and 10,000 get 300 s before the kill.
    for (int notes : {50, 1000, 10000})
        runCherryTree(notes, notes <= 1000 ? 120 : 300);
    return 0;
}
