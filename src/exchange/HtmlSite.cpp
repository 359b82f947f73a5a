/*
 * Exports a selection as a static HTML site. The result is an index page beside a "<name>.files"
 * folder holding a frame page, a menu, the tree script with its icons, note pages, pictures and
 * attachments. exportHtmlSite writes the fixed pages first, then lets exportWalk flatten the
 * selection into menu order. It queues a page for each note on a SitePageWriter while collecting
 * menu lines. Then it writes the attachments those pages named, and finally the menu and the
 * script.
 */
#include "exchange/HtmlSite.h"

#include "editor/note/NoteText.h"
#include "exchange/HtmlSiteTemplates.h"
#include "exchange/TreeScript.h"
#include "store/Progress.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <vector>

namespace kv::exchange {
namespace {

// Progress is told every so many nodes: often enough for Cancel, rarely enough to cost nothing.
constexpr int kProgressEvery = 32;

}  // namespace

QString siteFilesFolder(const QString& targetPath) {
    // "C:/out/Book.html" gives "C:/out/Book.files". completeBaseName keeps inner dots, so
    // "a.b.html" gives "a.b.files".
    const QFileInfo target(targetPath);
    return target.dir().filePath(target.completeBaseName() + QStringLiteral(".files"));
}

Result<QList<ExportNode>> exportWalk(NodeStore& store, const QList<qint64>& exportList, Progress& progress) {
    QList<ExportNode> nodes;
    // A selected node below another selected one is reached through that one.
    QList<qint64> tops;
    if (exportList.contains(RootNodeId)) {
        // When the root is selected, ids after it are dropped, and the loop below stops after
        // walking the root.
        tops = exportList.mid(0, exportList.indexOf(RootNodeId) + 1);
    } else {
        tops = exportList;
    }
    const QSet<qint64> selected(tops.cbegin(), tops.cend());
    struct Pending {
        NodeRecord record;
        qint64 menuParent = 0;
        int depth = 0;
        bool top = false;
    };
    std::vector<Pending> stack;
    QSet<qint64> seen;
    qint64 steps = 0;
    // Children are pushed in reverse, so the stack pops them in display order, depth first.
    const auto pushChildren = [&](qint64 parent, int depth) -> Status {
        auto children = store.children(parent);
        if (!children)
            return children.error();
        for (qsizetype i = children->size() - 1; i >= 0; --i) {
            const NodeRecord& child = children->at(i);
            // Only folders and notes reach the menu. Other kinds are left out, along with
            // everything below them.
            if (child.kind == NodeKind::Folder || child.kind == NodeKind::Document)
                stack.push_back({child, parent, depth, false});
        }
        return {};
    };
    for (qint64 id : tops) {
        if (id == RootNodeId) {
            KV_TRY(pushChildren(RootNodeId, 0));
        } else {
            auto chain = store.ancestorChain(id);
            if (!chain)
                return chain.error();
            bool inside = false;
            // The first chain entry is skipped. A top is dropped when any later entry is itself
            // selected.
            for (qsizetype i = 1; i < chain->size(); ++i)
                inside = inside || selected.contains(chain->at(i));
            if (inside)
                continue;
            auto record = store.node(id);
            if (!record) {
                if (record.error().code == NotFound)
                    continue;
                return record.error();
            }
            if (record->kind != NodeKind::Folder && record->kind != NodeKind::Document)
                continue;
            // Tops get menu parent 0 and depth 0. Nodes reached through the root are not tops and
            // have the root as their menu parent.
            stack.push_back({*record, 0, 0, true});
        }
        while (!stack.empty()) {
            if (++steps % kProgressEvery == 0) {
                progress.setPosition(steps);
                // On Cancel, the nodes gathered so far are returned rather than an error.
                if (progress.isCancelled())
                    return nodes;
            }
            Pending next = std::move(stack.back());
            stack.pop_back();
            // seen is shared across all tops. So a node already listed under an earlier top is
            // skipped, along with its subtree, when the root walk meets it again.
            if (seen.contains(next.record.id))
                continue;  // a damaged tree that loops shows each node once
            seen.insert(next.record.id);
            const bool isNote = next.record.kind == NodeKind::Document;
            nodes.append({next.record.id, next.menuParent, next.record.name, isNote, next.top, next.depth});
            // A folder is descended into only when its record says it has children.
            if (!isNote && next.record.hasChildren)
                KV_TRY(pushChildren(next.record.id, next.depth + 1));
        }
        if (id == RootNodeId)
            break;
    }
    return nodes;
}

Status queueNotePage(KnowledgeBase& kb, SitePageWriter& writer, const ExportNode& node) {
    PageJob job{node.id, node.name, std::nullopt};
    Result<QByteArray> blob = editor::ReadNoteText(kb, node.id);
    // A note without stored text still gets a page, with no blob. Any other read error stops the
    // export.
    if (blob)
        job.blob = std::move(*blob);
    else if (blob.error().code != NotFound)
        return blob.error();
    writer.add(std::move(job));
    return {};
}

Result<SiteExportReport> exportHtmlSite(KnowledgeBase& kb, const HtmlSiteRequest& request, Progress& progress) {
    const QString folder = siteFilesFolder(request.targetPath);
    if (!QDir().mkpath(folder))
        return makeError(FolderNotCreated, QStringLiteral("The folder cannot be created.")).withPath(folder);
    const QString filesName = QFileInfo(folder).fileName();
    // The index page refers to the folder by its percent-encoded name: "My Book.files" becomes
    // "My%20Book.files".
    KV_TRY(writeExportFile(request.targetPath,
                           siteIndexPage(request.title, QString::fromUtf8(QUrl::toPercentEncoding(filesName)))));
    KV_TRY(writeExportFile(QDir(folder).filePath(QStringLiteral("main.html")), siteMainPage()));

    NodeStore store(kb);
    progress.startItem(request.targetPath);
    progress.setMarquee(true);
    Result<QList<ExportNode>> walk = exportWalk(store, request.exportList, progress);
    if (!walk)
        return walk.error();
    const bool wholeTree = request.exportList.contains(RootNodeId);

    SiteExportReport report;
    QStringList menuLines;
    std::atomic<int> pictures{0};
    ExportFolders folders;
    folders.attachmentUrl = QStringLiteral("attachments/");
    folders.picturesDir = QDir(folder).filePath(QStringLiteral("images"));
    folders.picturesUrl = QStringLiteral("images/");
    folders.picturePrefix = QStringLiteral("image");
    folders.pictureCounter = &pictures;
    SitePageWriter writer(folder, folders, request.threads);
    // A cancel during the walk skips the page loop. The writer is still finished and the
    // attachments are still written.
    report.cancelled = progress.isCancelled();
    qint64 step = 0;
    for (const ExportNode& node : *walk) {
        if (report.cancelled)
            break;
        // The count restarts here, so the progress position covers this pass alone.
        if (++step % kProgressEvery == 0) {
            progress.setPosition(step);
            if (progress.isCancelled()) {
                report.cancelled = true;
                break;
            }
        }
        if (node.isNote) {
            KV_TRY(queueNotePage(kb, writer, node));
            menuLines.append(node.isTop ? topNoteMenuLine(node.id, node.name)
                                        : childNoteMenuLine(node.id, node.parentId, node.name));
        } else {
            menuLines.append(folderMenuLine(node.id, node.parentId, node.name));
        }
    }
    writer.finish();
    // These are read after finish, and the attachments are written after the pages because the
    // pages name them.
    report.pages = writer.pagesWritten();
    report.failures = writer.failures();

    Result<int> attachments =
        writeAttachmentFiles(kb, writer.attachments(), QDir(folder).filePath(QStringLiteral("attachments")));
    if (!attachments)
        return attachments.error();
    report.attachments = *attachments;

    // A cancelled export of a selection stops here, without menu or script. A cancelled whole-tree
    // export still gets a menu of the nodes it reached.
    if (report.cancelled && !wholeTree)
        return report;
    KV_TRY(writeExportFile(QDir(folder).filePath(QStringLiteral("menu.html")), siteMenuPage(request.title, menuLines)));
    KV_TRY(writeExportFile(QDir(folder).filePath(QStringLiteral("dtree.js")), treeScript()));
    const QString iconFolder = QDir(folder).filePath(QStringLiteral("tree"));
    if (!QDir().mkpath(iconFolder))
        return makeError(FolderNotCreated, QStringLiteral("The folder cannot be created.")).withPath(iconFolder);
    // Each icon is a separate file under "tree". The first failed write ends the export.
    for (const auto& [name, gif] : treeIcons())
        KV_TRY(writeExportFile(QDir(iconFolder).filePath(name), gif));
    return report;
}

}  // namespace kv::exchange
