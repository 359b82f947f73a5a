/*
 * Turns the selected branches into one compiled help file. The tree walk feeds a ChmProject with
 * folders and topics in order, while SitePageWriter writes the note pages into a temporary project
 * folder. The project, contents, attachments and pictures are then written beside those pages, and
 * chmcmd compiles them. Project.chm is copied to the target only after a successful compile, so a
 * failure or Cancel at any earlier step leaves the target untouched. Progress is polled every 32
 * nodes during the walk and every 50 ms while the compiler runs.
 */
#include "exchange/ChmExport.h"

#include "exchange/ChmProject.h"
#include "exchange/HtmlSite.h"
#include "store/Progress.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>

namespace kv::exchange {
namespace {

// The files of `sub` (a folder of the project), as project lines "sub\name".
QStringList projectFilesIn(const QDir& project, const QString& sub) {
    // Files starting with a dot are left out and the rest come in name order, joined with a
    // backslash; for example sub "images" and file "a.png" give "images\a.png".
    QStringList lines;
    const QFileInfoList files = QDir(project.filePath(sub)).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        if (!file.fileName().startsWith(u'.'))
            lines.append(sub + u'\\' + file.fileName());
    return lines;
}

// Runs the compiler in `folder`; its output goes to `log`. Progress is told while it runs, so
// that the window stays alive, and Cancel kills it.
Status compile(const QString& folder, QStringList& log, Progress& progress) {
    // Checked first so that a missing compiler reports Unsupported instead of a start failure.
    const QString compiler = chmCompilerPath();
    if (compiler.isEmpty())
        return makeError(Unsupported, QStringLiteral("chmcmd is not installed"));
    QProcess process;
    process.setWorkingDirectory(folder);
    // Merged channels put the compiler's error output into the same log lines as its normal
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(compiler, {QStringLiteral("Project.hhp")});
    if (!process.waitForStarted())
        return makeError(Failed, process.errorString()).withPath(compiler);
    QByteArray pending;
    // Moves whole lines from the buffer into the log and keeps a trailing partial line for the
    // next read; for example "a\nb" logs "a" and leaves "b" pending.
    const auto take = [&] {
        pending += process.readAll();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            log.append(QString::fromLocal8Bit(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    };
    qint64 tick = 0;
    // The tick only moves the marquee so the window keeps responding; the state check ends the
    // loop when the wait fails because the process has stopped rather than because 50 ms passed.
    while (!process.waitForFinished(50)) {
        take();
        progress.setPosition(++tick);
        if (progress.isCancelled()) {
            process.kill();
            // Waiting after kill() makes sure the process has ended before the function returns
            // and the temporary folder is removed.
            process.waitForFinished();
            return makeError(Cancelled, QStringLiteral("Cancelled"));
        }
        if (process.state() == QProcess::NotRunning)
            break;
    }
    // A last read catches output written after the final wait, and a closing line without a
    // newline is logged here.
    take();
    if (!pending.trimmed().isEmpty())
        log.append(QString::fromLocal8Bit(pending).trimmed());
    const QFileInfo result(QDir(folder).filePath(QStringLiteral("Project.chm")));
    // A zero exit code alone is not enough: the compiled file must also exist and be non-empty,
    // and the failure's message is the whole log.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !result.isFile() ||
        result.size() == 0)
        return makeError(Failed, log.join(u'\n'));
    return {};
}

}  // namespace

QString chmCompilerPath() {
    return QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
}

QByteArray pascalUnit(const ChmReport& report, const QString& path) {
    return pascalUnitFile(QFileInfo(path).completeBaseName(), report.pascalLines);
}

Result<ChmReport> exportChm(KnowledgeBase& kb, const ChmRequest& request, Progress& progress) {
    // The user's own temporary area; the folder goes with this object on every way out.
    QTemporaryDir temp(QDir(QDir::tempPath()).filePath(QStringLiteral("kelvora-chm-XXXXXX")));
    if (!temp.isValid())
        return makeError(FolderNotCreated, temp.errorString()).withPath(QDir::tempPath());
    const QDir project(temp.path());

    progress.startItem(request.targetPath);
    // The walk's length is not known in advance, so progress starts as a marquee.
    progress.setMarquee(true);
    NodeStore store(kb);
    Result<QList<ExportNode>> walk = exportWalk(store, request.exportList, progress);
    if (!walk)
        return walk.error();
    if (progress.isCancelled())
        return makeError(Cancelled, QStringLiteral("Cancelled"));

    ChmReport report;
    ChmProject chm(request.title, request.lcid);
    // Exporting the root wraps everything in one root folder entry, which is closed after the
    // walk.
    const bool wholeTree = request.exportList.contains(RootNodeId);
    if (wholeTree)
        chm.addRootFolder();
    std::atomic<int> pictures{0};
    ExportFolders folders;
    folders.attachmentUrl = QStringLiteral("attachments/");
    folders.picturesDir = project.filePath(QStringLiteral("images"));
    folders.picturesUrl = QStringLiteral("images/");
    folders.picturePrefix = QStringLiteral("image");
    folders.pictureCounter = &pictures;
    SitePageWriter writer(project.path(), folders, request.threads);
    QList<qint64> topics;
    QList<int> openFolders;  // the depths of the folders whose entries are open
    qint64 step = 0;
    for (const ExportNode& node : *walk) {
        // Every 32nd node reports progress and checks for Cancel, which keeps the checks cheap on
        // large trees.
        if (++step % 32 == 0) {
            progress.setPosition(step);
            if (progress.isCancelled())
                return makeError(Cancelled, QStringLiteral("Cancelled"));
        }
        // Nodes come depth-first, so every open folder at this depth or deeper has ended; for
        // example, with folders open at depths 1 and 2, a node at depth 1 closes both.
        while (!openFolders.isEmpty() && openFolders.last() >= node.depth) {
            chm.closeFolder();
            openFolders.removeLast();
        }
        if (node.isNote) {
            KV_TRY(queueNotePage(kb, writer, node));
            chm.addTopic(node.id, node.name);
            topics.append(node.id);
        } else {
            // A folder's own page is blank and is written straight away, since the folder's alias
            // names it.
            chm.addFolder(node.id, node.name);
            KV_TRY(writeExportFile(project.filePath(QString::number(node.id) + QStringLiteral(".html")),
                                   blankTopicPage()));
            openFolders.append(node.depth);
        }
    }
    while (!openFolders.isEmpty()) {
        chm.closeFolder();
        openFolders.removeLast();
    }
    if (wholeTree)
        chm.closeFolder();
    // The page count and failures are read only after finish().
    writer.finish();
    report.topics = writer.pagesWritten();
    report.failures = writer.failures();
    // A topic whose page failed still has its entry: it opens an empty page.
    for (const NodeFailure& failure : report.failures)
        KV_TRY(writeExportFile(project.filePath(QString::number(failure.nodeId) + QStringLiteral(".html")),
                               blankTopicPage()));
    // Only note pages are converted; folder pages and blank pages stay as written.
    if (!request.utf8Pages) {
        for (qint64 id : topics) {
            const QString path = project.filePath(QString::number(id) + QStringLiteral(".html"));
            QFile page(path);
            // A page that cannot be opened is left as it is.
            if (!page.open(QIODevice::ReadOnly))
                continue;
            const QByteArray converted = pageInCodePage(page.readAll(), chm.codePage());
            page.close();
            KV_TRY(writeExportFile(path, converted));
        }
    }
    Result<int> attachments =
        writeAttachmentFiles(kb, writer.attachments(), project.filePath(QStringLiteral("attachments")));
    if (!attachments)
        return attachments.error();
    // Attachment and picture files are listed after they are written, so the project's file list
    // names each one found there.
    for (const QString& file : projectFilesIn(project, QStringLiteral("attachments")))
        chm.addFile(file);
    for (const QString& file : projectFilesIn(project, QStringLiteral("images")))
        chm.addFile(file);
    KV_TRY(writeExportFile(project.filePath(QStringLiteral("Blank.html")), blankTopicPage()));
    chm.addFile(QStringLiteral("Blank.html"));
    // The project file is written after the last addFile call, because it lists only the files
    // added so far.
    KV_TRY(writeExportFile(project.filePath(QStringLiteral("Project.hhp")), chm.projectFile()));
    KV_TRY(writeExportFile(project.filePath(QStringLiteral("Project.hhc")), chm.contentsFile()));

    KV_TRY(compile(project.path(), report.log, progress));
    QFile compiled(project.filePath(QStringLiteral("Project.chm")));
    if (!compiled.open(QIODevice::ReadOnly))
        return makeError(Failed, compiled.errorString()).withPath(compiled.fileName());
    // The target is written only now, after a successful compile.
    KV_TRY(writeExportFile(request.targetPath, compiled.readAll()));
    report.cMap = chm.cMap();
    report.pascalLines = chm.pascalLines();
    return report;
}

}  // namespace kv::exchange
