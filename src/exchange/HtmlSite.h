#pragma once
// The selected branches of a knowledge base as a static web site:
//   <dir>/<name>.html                  the frameset the user named
//   <dir>/<name>.files/main.html       the blank start page of the right frame
//   <dir>/<name>.files/<id>.html       one page per note
//   <dir>/<name>.files/menu.html       the tree menu, dtree.js its script, tree/*.gif its icons
//   <dir>/<name>.files/images/...      pictures read from files
//   <dir>/<name>.files/attachments/<id><ext>   attachments a page shows or links to
// Pages are written on all cores; a note that cannot be written is reported in the result, and
// the run goes on. Cancel stops between notes: pages written stay, and the menu, script and icons
// are written only when the walk was complete or the whole tree was exported.

#include "common/Result.h"
#include "exchange/SitePages.h"

#include <QList>
#include <QString>

namespace kv {
class KnowledgeBase;
class NodeStore;
class Progress;
}  // namespace kv

namespace kv::exchange {

struct SiteExportReport {
    int pages = 0;
    int attachments = 0;
    QList<NodeFailure> failures;
    bool cancelled = false;
};

struct HtmlSiteRequest {
    QString targetPath;        // <dir>/<name>.html
    QString title;             // the frameset's title and the menu's top entry
    QList<qint64> exportList;  // the selected tops in display order; RootNodeId: everything
    int threads = 0;           // 0: one per core
};

// Fails (having written what it had) when the site folder or the fixed files cannot be written.
Result<SiteExportReport> exportHtmlSite(KnowledgeBase& kb, const HtmlSiteRequest& request, Progress& progress);

// The folder "<name>.files" beside `targetPath`.
QString siteFilesFolder(const QString& targetPath);

// One node met by an export's walk, in visiting order.
struct ExportNode {
    qint64 id = 0;
    qint64 parentId = 0;  // as the menu shows it: 0 for a selected top
    QString name;
    bool isNote = false;
    bool isTop = false;  // a selected node (not reached through a selected parent)
    int depth = 0;
};

// The nodes of the selected branches in visiting order: each selected node whose parent is not
// selected too, folders descended into in display order (notes are not descended into). The
// root (RootNodeId) means the whole tree and ends the list; missing ids are skipped. Stops early
// (answering what it met) when the progress is cancelled.
Result<QList<ExportNode>> exportWalk(NodeStore& store, const QList<qint64>& exportList, Progress& progress);

// Reads a note's stored text and hands it to the writer (a note without a row as such).
Status queueNotePage(KnowledgeBase& kb, SitePageWriter& writer, const ExportNode& node);

}  // namespace kv::exchange
