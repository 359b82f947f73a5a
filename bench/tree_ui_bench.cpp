// The tree pane at scale, offscreen:
//  - a folder of 10,000 children: time to read them into the model (fetchMore), and to expand
//    the folder in the tree view of the pane;
//  - a file of 100,000 nodes with a branch 50 levels deep (2,000 siblings on each level):
//    time of GoToNode on the deepest node, from a freshly loaded tree.
//
//   bench_tree_ui

#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"
#include "tree/NodeInserter.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

// Opens or creates the file, answering any new-password prompt with a default NewPassword. On
// failure it prints the error to stderr and returns false.
bool open(KnowledgeBase& kb, const QString& path) {
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    Status opened = kb.OpenKnowledgeBase(path, prompts);
    if (!opened)
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(opened.error().message));
    return opened.ok();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    QElapsedTimer timer;

    {
        KnowledgeBase kb;
        if (!open(kb, work.filePath(QStringLiteral("wide.kvr"))))
            return 1;
        // All 10,001 rows (the folder plus its 10,000 notes) go in through one inserter inside a
        // single transaction.
        NodeInserter inserter(kv::test::database(kb));
        {
            SqliteTransaction transaction(kv::test::database(kb));
            const qint64 folder = *inserter.append(RootNodeId, 0, NodeKind::Folder, QStringLiteral("Wide"), 1.0);
            for (int i = 0; i < 10000; ++i)
                (void)inserter.append(folder, i, NodeKind::Document, QStringLiteral("Note %1").arg(i), 1.0);
            (void)transaction.commit();
        }
        NodeStore store(kb);
        TreeModel model(store);
        // The root level is fetched first, so that row 0 under the root (the "Wide" folder) exists
        // before it is indexed. The timer then covers only the folder's own fetch.
        model.reload(QStringLiteral("wide"));
        model.ensureFetched(model.rootIndex());
        const QModelIndex folder = model.index(0, 0, model.rootIndex());
        timer.start();
        model.ensureFetched(folder);
        std::printf("model: 10,000 children read in %.1f ms\n", timer.nsecsElapsed() / 1e6);

        // The pane builds its own model, so the expand below reads the 10,000 children again;
        // processEvents lets the view lay the rows out inside the timed span.
        TreePanel panel(kb);
        panel.resize(300, 600);
        panel.show();
        panel.afterOpen();
        const QModelIndex shown = panel.model()->index(0, 0, panel.model()->rootIndex());
        timer.restart();
        panel.treeView()->expand(shown);
        app.processEvents();  // the view lays the rows out
        std::printf("tree pane: folder of 10,000 children expanded and shown in %.1f ms\n", timer.nsecsElapsed() / 1e6);
        // The pane is told before the base is closed.
        panel.beforeClose();
        (void)kb.CloseKnowledgeBase();
    }

    {
        KnowledgeBase kb;
        if (!open(kb, work.filePath(QStringLiteral("deep.kvr"))))
            return 1;
        NodeInserter inserter(kv::test::database(kb));
        qint64 target = 0;
        {
            SqliteTransaction transaction(kv::test::database(kb));
            qint64 parent = RootNodeId;
            // Each of the 50 levels holds 2,000 siblings, 100,000 nodes in all. Only the middle
            // one, at i == 1000, is a folder, and the next level is inserted under it.
            for (int level = 0; level < 50; ++level) {
                qint64 next = 0;
                for (int i = 0; i < 2000; ++i) {
                    const bool down = i == 1000;  // the branch goes on from the middle sibling
                    const qint64 id = *inserter.append(parent, i, down ? NodeKind::Folder : NodeKind::Document,
                                                       QStringLiteral("L%1 N%2").arg(level).arg(i), 1.0);
                    if (down)
                        next = id;
                }
                // After the last level, target is that level's middle folder, the deepest node on
                // the branch.
                target = next;
                parent = next;
            }
            (void)transaction.commit();
        }
        TreePanel panel(kb);
        panel.resize(300, 600);
        panel.show();
        panel.afterOpen();
        timer.start();
        panel.GoToNode(target);
        app.processEvents();
        // Success means the pane ended focused on target; this also sets the exit code.
        const bool reached = panel.FocusedNodeId() == target;
        std::printf("GoToNode: 50 levels deep in 100,000 nodes in %.1f ms (%s)\n", timer.nsecsElapsed() / 1e6,
                    reached ? "focused" : "NOT REACHED");
        panel.beforeClose();
        (void)kb.CloseKnowledgeBase();
        return reached ? 0 : 1;
    }
}
