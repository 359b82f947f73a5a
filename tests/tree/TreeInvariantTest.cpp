// Thousands of random inserts, moves and deletes against a plain in-memory copy of the tree:
// after every operation the file holds exactly the copy's rows, in the copy's order, and every
// parent's children are numbered 0, 1, 2, ... without gaps or orphans.

#include "TreeTestSupport.h"
#include "support/StoreAccess.h"

#include <QHash>

#include <random>

using namespace kv;

namespace {

// The mirror holds the same tree as two maps. children maps each parent to its ordered child list
// and starts with the root alone. parent maps every non-root node to its parent, so its size is
// the number of rows the file must hold.
class MirrorTree {
public:
    QHash<qint64, QList<qint64>> children{{RootNodeId, {}}};
    QHash<qint64, qint64> parent;

    QList<qint64> ids() const { return parent.keys(); }
    // Walks up the parent chain from id. The check comes before stopping at the root, so id counts
    // as inside itself and everything counts as inside RootNodeId.
    bool isInside(qint64 id, qint64 ancestor) const {
        for (qint64 at = id;; at = parent.value(at)) {
            if (at == ancestor)
                return true;
            if (at == RootNodeId)
                return false;
        }
    }
    // Before and After make the node a sibling of target, and LastChild appends it under target.
    // The remaining placement leaves position 0, so the node becomes the first child of target.
    // Trace: children of P are [a, b]; placing x After a gives index 0 + 1 = 1 and [a, x, b]. An
    // existing child list is kept, so a moved node carries its branch.
    void place(qint64 id, qint64 target, Placement placement) {
        qint64 newParent = target;
        int position = 0;
        if (placement == Placement::Before || placement == Placement::After) {
            newParent = parent.value(target);
            position = int(children[newParent].indexOf(target)) + (placement == Placement::After ? 1 : 0);
        } else if (placement == Placement::LastChild) {
            position = int(children[target].size());
        }
        children[newParent].insert(position, id);
        if (!children.contains(id))
            children.insert(id, {});
        parent[id] = newParent;
    }
    // Only unlinks id from its parent's list; the parent entry stays until place overwrites it.
    void detach(qint64 id) { children[parent.value(id)].removeOne(id); }
    // Removes the subtree iteratively: every node taken from pending contributes its own children,
    // and both of its map entries are dropped.
    void removeBranch(qint64 id) {
        detach(id);
        QList<qint64> pending{id};
        while (!pending.isEmpty()) {
            const qint64 at = pending.takeLast();
            pending += children.take(at);
            parent.remove(at);
        }
    }
};

// Returns an empty string when the file matches the mirror, otherwise the first difference found.
// Stored rows are grouped per parent in a QMap keyed by idx, so values() comes out in idx order.
// Since the mirror's child lists together hold exactly parent.size() nodes, equal row counts plus
// matching lists also rule out rows the mirror does not know.
QString differences(KnowledgeBase& kb, const MirrorTree& mirror) {
    if (QString fault = test::treeFault(kb); !fault.isEmpty())
        return fault;
    QHash<qint64, QMap<int, qint64>> stored;
    int rows = 0;
    for (const test::NodeRow& row : test::nodeRows(kb)) {
        stored[row.parentId].insert(row.idx, row.id);
        ++rows;
    }
    if (rows != mirror.parent.size())
        return QStringLiteral("%1 rows, expected %2").arg(rows).arg(mirror.parent.size());
    for (auto it = mirror.children.begin(); it != mirror.children.end(); ++it)
        if (stored.value(it.key()).values() != it.value())
            return QStringLiteral("children of %1 differ").arg(it.key());
    return {};
}

TEST(TreeInvariant, RandomOperationsKeepConsecutiveIdxAndLoseNothing) {
    test::TempDir dir;
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("random.kvr")), test::newFilePrompts()).ok());
    // Durability is not under test here; thousands of synced commits would only cost time.
    ASSERT_TRUE(kv::test::database(kb).exec("PRAGMA synchronous = OFF").ok());
    NodeStore store(kb);
    MirrorTree mirror;
    // A fixed seed, so random choices are not fresh on each run.
    std::mt19937 random(20261214);
    // Returns a uniform value from 0 to n - 1.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    auto anyNode = [&] {
        const QList<qint64> ids = mirror.ids();
        // Before any insert, only the root can be picked.
        return ids.isEmpty() ? RootNodeId : ids[pick(int(ids.size()))];
    };
    int inserts = 0, moves = 0, deletes = 0, refusals = 0;

    for (int step = 0; step < 4000; ++step) {
        const int roll = pick(100);
        // One step in eight aims at the root directly, so placements beside and under the root are
        // exercised often.
        const qint64 target = pick(8) == 0 ? RootNodeId : anyNode();
        const auto placement = Placement(1 + pick(4));
        const bool besideRoot =
            target == RootNodeId && (placement == Placement::Before || placement == Placement::After);
        SCOPED_TRACE(step);
        // About 40 % of steps are inserts. Once the mirror holds 250 nodes, such a roll falls
        // through to the move branch instead.
        if (roll < 40 && mirror.parent.size() < 250) {
            auto made = store.InsertNode(target, placement, NodeKind(pick(2)), QStringLiteral("n%1").arg(step), 1.0);
            // The root has no siblings, so the store must refuse Before and After it.
            if (besideRoot) {
                ASSERT_FALSE(made.ok());
                ++refusals;
            } else {
                ASSERT_TRUE(made.ok()) << qPrintable(made.error().message);
                mirror.place(made->id, target, placement);
                ++inserts;
            }
        } else if (roll < 75) {
            const qint64 id = anyNode();
            if (id == RootNodeId)
                continue;
            QList<qint64> ids{id};
            if (pick(3) == 0)
                ids.append(anyNode());  // sometimes two nodes, maybe related
            // The second pick may be the root or a duplicate; the root is removed here, and
            // duplicates are handled below.
            ids.removeAll(RootNodeId);
            auto made = store.moveNodes(ids, target, placement);
            // What the store must refuse: the target inside a moved branch, beside the root.
            bool refused = besideRoot;
            QList<qint64> moving;
            // A node whose ancestor is also in the list is carried along with that ancestor and is
            // not moved on its own; duplicates are dropped too. Example: ids = [g, f] with g under
            // f gives moving = [f].
            for (qint64 each : ids) {
                const bool carried = std::any_of(ids.begin(), ids.end(), [&](qint64 other) {
                    return other != each && mirror.isInside(each, other);
                });
                if (!carried && !moving.contains(each))
                    moving.append(each);
            }
            // Moving a single node before or after itself succeeds in the store but changes
            // nothing, so it is counted as a refusal and the mirror is left alone.
            const bool selfBeside = moving.size() == 1 && moving[0] == target && !refused &&
                                    (placement == Placement::Before || placement == Placement::After);
            // Refused when the target lies in any moving branch, including a moving node itself as
            // target.
            for (qint64 each : moving)
                refused = refused || (!selfBeside && mirror.isInside(target, each));
            ASSERT_EQ(made.ok(), !refused) << (made ? "" : qPrintable(made.error().message));
            if (refused || selfBeside) {
                ++refusals;
            } else {
                // The moved nodes land in list order: the first goes at target with the chosen
                // placement, and each later one goes right after the previous.
                qint64 previous = 0;
                for (qint64 each : moving) {
                    mirror.detach(each);
                    mirror.place(each, previous ? previous : target, previous ? Placement::After : placement);
                    previous = each;
                }
                ++moves;
            }
        } else if (roll < 88) {
            const qint64 id = anyNode();
            if (id == RootNodeId)
                continue;
            const bool up = pick(2) == 0;
            // Moving the first node up or the last node down must succeed without change, which is
            // why the mirror swaps only inside the list's range.
            auto made = up ? store.moveUp({id}) : store.moveDown({id});
            ASSERT_TRUE(made.ok()) << qPrintable(made.error().message);
            QList<qint64>& siblings = mirror.children[mirror.parent.value(id)];
            const qsizetype at = siblings.indexOf(id);
            const qsizetype to = up ? at - 1 : at + 1;
            if (to >= 0 && to < siblings.size())
                siblings.swapItemsAt(at, to);
            ++moves;
        } else {
            // The second node may lie in the first one's branch and already be gone from the
            // mirror, hence the contains check.
            QList<qint64> ids{anyNode(), anyNode()};
            ids.removeAll(RootNodeId);
            ASSERT_TRUE(store.deleteNodes(ids).ok());
            for (qint64 id : ids)
                if (mirror.parent.contains(id))
                    mirror.removeBranch(id);
            ++deletes;
        }
        // The file is compared with the mirror after every single step, so a failure points at the
        // step that caused it.
        ASSERT_EQ(differences(kb, mirror), QString());
    }
    // The walk did all kinds of work.
    EXPECT_GT(inserts, 500);
    EXPECT_GT(moves, 500);
    EXPECT_GT(deletes, 100);
    EXPECT_GT(refusals, 10);
}

}  // namespace
