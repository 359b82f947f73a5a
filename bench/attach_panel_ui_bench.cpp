// The attachment panel at scale, offscreen: a note whose top level holds 10,000 attachments
// (one in ten a small picture with its thumbnail). Measures, in one run:
//  - kvrtool attachments listing the same folder (a separate process, for comparison);
//  - the panel: filling the list (records, icons, type names, sort), its first paint, and the
//    first paint of the thumbnails view, with the process's resident memory before and after.
//
//   bench_attach_panel_ui

#include "attachments/AttachListModel.h"
#include "attachments/AttachPanel.h"
#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeStore.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

// A default-constructed NewPassword answers the new-file question, so a missing file is created
// without asking anyone; the error message goes to stderr and the status decides the result.
bool open(KnowledgeBase& kb, const QString& path) {
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    Status opened = kb.OpenKnowledgeBase(path, prompts);
    if (!opened)
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(opened.error().message));
    return opened.ok();
}

// Reads the VmRSS line, given in kB, from /proc/self/status; "VmRSS:   204800 kB" gives 204800 /
// 1024 = 200.0 MB. Returns 0 when the file cannot be read or has no such line.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A 64×48 single-colour PNG encoded in memory, shared by every picture attachment.
QByteArray pictureBytes() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is made, because the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    // The panel keeps its settings; a bench run must not touch the user's.
    settings::setStoreFile(work.filePath(QStringLiteral("settings.ini")));
    const QString path = work.filePath(QStringLiteral("wide.kvr"));
    constexpr int count = 10000;
    AttachId note = 0;
    QElapsedTimer timer;
    {
        KnowledgeBase kb;
        if (!open(kb, path))
            return 1;
        note = NodeStore(kb)
                   .InsertNode(0, Placement::LastChild, NodeKind::Document, QStringLiteral("Wide"), nowDayCount())
                   ->id;
        const QByteArray picture = pictureBytes();
        static const char* const extensions[] = {".txt",  ".pdf", ".docx", ".zip", ".csv",
                                                 ".html", ".xml", ".odt",  ".mp3"};
        QList<DroppedFile> files;
        for (int i = 0; i < count; ++i) {
            DroppedFile file;
            const bool isPicture = i % 10 == 0;
            // Every tenth file is a picture and the rest cycle through the nine extensions; the
            // five-digit padding keeps name order equal to number order, so i = 7 gives "file
            // 00007.odt".
            file.name = QStringLiteral("file %1").arg(i, 5, 10, QLatin1Char('0')) +
                        QString::fromLatin1(isPicture ? ".png" : extensions[i % 9]);
            // Non-picture content is 100 to 999 bytes of 'x', depending on `i % 900`.
            const QByteArray bytes = isPicture ? picture : QByteArray(100 + i % 900, 'x');
            // The opener holds its own copy of the bytes, so each call returns a fresh read-only
            // buffer over them.
            file.open = [bytes]() -> std::unique_ptr<QIODevice> {
                auto buffer = std::make_unique<QBuffer>();
                buffer->setData(bytes);
                buffer->open(QIODevice::ReadOnly);
                return buffer;
            };
            files << file;
        }
        AttachStore store(kb);
        timer.start();
        const ImportResult made = store.ImportStreams(note, 0, files);
        // The import must yield exactly one id per dropped file; fewer counts as a failure.
        if (!made.status || made.ids.size() != count) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(made.status.error().message));
            return 1;
        }
        std::printf("setup: %d attachments imported in %.0f ms\n", count, timer.nsecsElapsed() / 1e6);
        (void)kb.CloseKnowledgeBase();
    }

    // kvrtool beside this program.
    QProcess tool;
    timer.restart();
    // kvrtool is looked for in this program's own folder and is given the file and the note's id.
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kvrtool"),
               {QStringLiteral("attachments"), path, QString::number(note)});
    // Waits at most 60 seconds; the time includes the tool's start-up and its opening of the file.
    tool.waitForFinished(60000);
    const double toolMs = timer.nsecsElapsed() / 1e6;
    const int lines = int(tool.readAllStandardOutput().count('\n'));
    std::printf("kvrtool attachments: %d lines in %.1f ms (whole process)\n", lines, toolMs);

    KnowledgeBase kb;
    if (!open(kb, path))
        return 1;
    // Measured after the knowledge base is open, so the growth printed at the end is that of the
    // panel and its views.
    const double rssBefore = residentMegabytes();
    AttachForm panel(kb);
    panel.resize(1000, 400);
    panel.setViewStyle(AttachViewStyle::Details);
    panel.setSort(AttachSortKey::Name, AttachSortType::Ascending);
    panel.show();
    // Handling the show events here keeps them out of the fill time measured next.
    app.processEvents();

    timer.restart();
    panel.ShowNoteAttachments(note, QStringLiteral("Wide"));
    const double fillMs = timer.nsecsElapsed() / 1e6;
    (void)panel.grab();  // paints the rows that are shown
    // The timer is not restarted, so this figure is the fill plus the first paint.
    const double paintMs = timer.nsecsElapsed() / 1e6;
    std::printf("panel, details view: %d rows filled in %.1f ms, first paint done at %.1f ms\n",
                panel.model()->rowCount(), fillMs, paintMs);

    timer.restart();
    panel.setViewStyle(AttachViewStyle::Thumbnails);
    (void)panel.grab();
    std::printf("panel, thumbnails view: switched and painted in %.1f ms\n", timer.nsecsElapsed() / 1e6);

    timer.restart();
    panel.setViewStyle(AttachViewStyle::LargeIcons);
    // Showing node 0 and then the note again times a fresh showing of the note in the large icons
    // view, with its paint.
    panel.ShowNoteAttachments(0);
    panel.ShowNoteAttachments(note, QStringLiteral("Wide"));
    (void)panel.grab();
    std::printf("panel, large icons: note shown again and painted in %.1f ms\n", timer.nsecsElapsed() / 1e6);
    std::printf("resident memory: %.1f MB before the panel, %.1f MB after\n", rssBefore, residentMegabytes());
    return 0;
}
