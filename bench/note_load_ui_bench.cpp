// Opening a large note in the editor pane: notes of 1 MB and 10 MB of text (the larger with a
// 500-row table) are stored in a knowledge base, and each is opened in a fresh process in an
// offscreen editor pane, as a click in the tree does. Printed per note:
//   blocked  the time the click holds the window (ShowNote until it returns to the event loop)
//   longest  the longest time the event loop was held while the note loaded (a 10 ms timer runs)
//   loaded   the time until the text is in the editor and laid out (its page count known)
//   peak     the process's peak resident memory, and the resident memory before the click
//
// Then the whole program's main window is started on the file with each note to be focused:
//   ready    the time from the start until the window is up with the file open and its tree
//            shown (the start-up is done and the event loop is free)
//   longest  the longest time the event loop was held, from the window's showing to the note
//   loaded   the time until the focused note's text is in
//
//   bench_note_load_ui            both notes
//   bench_note_load_ui FILE ID    one note of FILE, in this process (what the children run)
//   bench_note_load_ui --window FILE ID   the main window on FILE focused on note ID
//   bench_note_load_ui --make FILE   only stores the two notes in FILE (for a profiler)

#include "BenchNotes.h"
#include "app/MainWindow.h"
#include "app/PaneWiring.h"
#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <QTimer>

#include <cstdio>

using namespace kv;
using kv::bench::bodyHtml;
using namespace kv::editor;

namespace {

// From /proc: getrusage's peak survives exec, so a child would report its parent's.
long peakRssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

long currentRssMb() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? long(fields[1].toLongLong() * 4096 / 1048576) : -1;
}

int makeNote(KnowledgeBase& kb, const char* name, qsizetype bytes, int rows) {
    if (!kv::test::database(kb).run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, 'n', 0)"))
        return 0;
    const qint64 id = kv::test::database(kb).lastInsertId();
    NoteDocument note = newNoteDocument({});
    note.bodyHtml = bodyHtmlFromSource(bodyHtml(bytes, rows), NoteSourceKind::Html, note.layout);
    if (!WriteNoteText(kb, id, SaveNoteDocument(note)))
        return 0;
    std::printf("%-6s %9.1f MB of HTML stored in %.1f MB\n", name, note.bodyHtml.toUtf8().size() / 1048576.0,
                ReadNoteText(kb, id).valueOr({}).size() / 1048576.0);
    return int(id);
}

// One note opened in an editor pane: "blocked longest loaded peak before" on stdout.
int loadOne(const QString& path, qint64 id) {
    KnowledgeBase kb;
    if (!kb.OpenKnowledgeBase(path, {})) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    EditForm form(kb);
    form.setMessageSink([](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    form.resize(1000, 800);
    form.show();
    QApplication::processEvents();
    const long before = currentRssMb();

    QElapsedTimer clock;
    qint64 lastTick = 0, longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    clock.start();
    ticker.start();
    form.ShowNote(id);
    const qint64 blocked = clock.elapsed();
    longest = std::max(longest, blocked);
    lastTick = blocked;
    // Loaded: the whole text is in the editor and the page view has counted its pages.
    while (form.isLoadingNote() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    const int pages = form.editor()->pageView()->pageCount();
    const qint64 loaded = clock.elapsed();
    longest = std::max(longest, loaded - lastTick);
    std::printf("%lld %lld %lld %ld %ld %d\n", blocked, longest, loaded, peakRssMb(), before, pages);
    return 0;
}

// The main window started on `path` with note `id` focused (as "-file PATH -id ID" on the
// command line does): "ready longest loaded peak".
int startWindow(const QString& path, qint64 id, const QElapsedTimer& sinceStart) {
    QTemporaryDir settingsDir;
    settings::setStoreFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    settings::WriteBool(QStringLiteral("Settings"), QStringLiteral("StartDlg"), false);
    MainWindow window;
    PaneWiring panes(window);
    window.setStartupArguments({QStringLiteral("-file"), path, QStringLiteral("-id"), QString::number(id)});
    auto* form = window.findChild<EditForm*>();
    qint64 ready = -1, loaded = -1, lastTick = 0, longest = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
        if (ready < 0 && window.knowledgeBase().isOpen())
            ready = sinceStart.elapsed();
        if (loaded >= 0 && ready >= 0)
            QApplication::quit();
    });
    QObject::connect(form, &EditForm::noteLoaded, [&](qint64 shown) {
        if (shown == id)
            loaded = sinceStart.elapsed();
    });
    QTimer::singleShot(600000, [] { QApplication::quit(); });
    ticker.start();
    window.show();
    QApplication::exec();
    std::printf("%lld %lld %lld %ld\n", ready, longest, loaded, peakRssMb());
    (void)window.knowledgeBase().CloseKnowledgeBase();
    settings::setStoreFile({});
    return 0;
}

// This program run again with `arguments`, in a process of its own so that its peak memory is
// its own: the figures it prints, or none when it failed.
QList<QByteArray> runChild(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return {};
    }
    return child.readAllStandardOutput().trimmed().split(' ');
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--window"))
        return startWindow(args.at(2), args.at(3).toLongLong(), sinceStart);
    if (args.size() == 3 && args.at(1) != QLatin1String("--make"))
        return loadOne(args.at(1), args.at(2).toLongLong());

    QTemporaryDir dir;
    const bool makeOnly = args.size() == 3 && args.at(1) == QLatin1String("--make");
    const QString path = makeOnly ? args.at(2) : dir.filePath(QStringLiteral("large.kvr"));
    const struct {
        const char* name;
        qsizetype bytes;
        int rows;
    } sizes[] = {{"1 MB", 1024 * 1024, 0}, {"10 MB", 10 * 1024 * 1024, 500}};
    int ids[2] = {};
    {
        KnowledgeBase kb;
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        if (!kb.OpenKnowledgeBase(path, prompts)) {
            std::fprintf(stderr, "cannot create the knowledge base\n");
            return 1;
        }
        for (int i = 0; i < 2; ++i)
            if (!(ids[i] = makeNote(kb, sizes[i].name, sizes[i].bytes, sizes[i].rows)))
                return 1;
        if (!kb.CloseKnowledgeBase())
            return 1;
    }
    if (makeOnly)
        return 0;
    std::printf("%-6s %10s %10s %10s %8s %8s %6s\n", "note", "blocked", "longest", "loaded", "peak", "before", "pages");
    for (int i = 0; i < 2; ++i) {
        const QList<QByteArray> f = runChild({path, QString::number(ids[i])});
        if (f.size() < 6)
            return 1;
        std::printf("%-6s %7s ms %7s ms %7s ms %5s MB %5s MB %6s\n", sizes[i].name, f[0].constData(), f[1].constData(),
                    f[2].constData(), f[3].constData(), f[4].constData(), f[5].constData());
    }
    std::printf("\nmain window  %10s %10s %10s %8s\n", "ready", "longest", "loaded", "peak");
    for (int i = 0; i < 2; ++i) {
        const QList<QByteArray> f = runChild({QStringLiteral("--window"), path, QString::number(ids[i])});
        if (f.size() < 4)
            return 1;
        std::printf("%-12s %7s ms %7s ms %7s ms %5s MB\n", sizes[i].name, f[0].constData(), f[1].constData(),
                    f[2].constData(), f[3].constData());
    }
    return 0;
}
