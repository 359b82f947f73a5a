// The node store's operations for undo: parking deleted branches, putting them back, purging
// them for good, and writing sibling orders back.

#include "tree/NodeStore.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <QSet>

#include <algorithm>

namespace kv {

// Reads a parent's children ordered by Idx and then by ID, so rows with equal Idx still come in a
// fixed order. parkNodes uses it to find a node's position, and arrangeChildren uses it to check
// what it wrote.
Result<NodeStore::ChildOrder> NodeStore::childOrder(qint64 parentId) {
    auto stmt = m_db.prepare("SELECT ID FROM NODE WHERE ParentID = ?1 ORDER BY Idx, ID");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, parentId);
    auto ids = stmt->int64Column();
    if (!ids)
        return ids.error();
    return ChildOrder{parentId, *ids};
}

// Every id is checked first, so the root item or a missing node makes the call return before any
// row is changed. Each kept node is then parked in the order given and listed with its old parent
// and position.
Result<QList<NodeStore::ParkedNode>> NodeStore::parkNodes(const QList<qint64>& ids) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    for (qint64 id : ids) {
        if (id == RootNodeId)
            return makeError(InvalidArgument, QStringLiteral("The root item cannot be deleted."));
        KV_TRY(requireNode(id));
    }
    QList<ParkedNode> parked;
    // Ids parked in this call. A repeated id is skipped here, and a node below one of them is
    // skipped by the ancestor check.
    QSet<qint64> done;
    for (qint64 id : ids) {
        if (done.contains(id))
            continue;
        auto chain = ancestorChain(id);
        if (!chain)
            return chain.error();
        // Below a node parked before: it travels with that branch.
        if (std::any_of(chain->begin() + 1, chain->end(), [&](qint64 up) { return done.contains(up); }))
            continue;
        auto record = node(id);
        if (!record)
            return record.error();
        auto order = childOrder(record->parentId);
        if (!order)
            return order.error();
        // The position is taken after earlier nodes of this call have already left, and
        // restoreNodes relies on that by going backwards. Example: with children A, B, C and A
        // then C parked, A gets position 0, and C, now among B and C, gets position 1.
        const int position = int(order->ids.indexOf(id));
        // A parked node keeps its row and its branch but gets its own negated id as parent; for
        // example, node 42 gets ParentID -42. restoreNodes, purgeParked and purgeAllParked find
        // parked nodes by exactly this mark.
        KV_TRY(m_db.run("UPDATE NODE SET ParentID = ?1, Idx = 0 WHERE ID = ?2", -id, id));
        // Closes the gap the node leaves among its former siblings.
        KV_TRY(RenumberChildren(record->parentId));
        parked.append({id, record->parentId, position});
        done.insert(id);
    }
    KV_TRY(transaction.commit());
    return parked;
}

Status NodeStore::restoreNodes(const QList<ParkedNode>& parked) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    // Backwards, so that every node finds its siblings as they were when it left.
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
        // The node must still carry its park mark. After a purge or a restore it no longer does,
        // and the whole restore then fails with NotFound.
        auto here = m_db.queryInt("SELECT count(*) FROM NODE WHERE ID = ?1 AND ParentID = ?2", 0, it->id, -it->id);
        if (!here)
            return here.error();
        if (*here == 0)
            return makeError(NotFound, QStringLiteral("Node %1 is no longer kept for undo.").arg(it->id));
        // The root item is not checked with requireNode; any other former parent must still exist.
        if (it->parentId != RootNodeId)
            KV_TRY(requireNode(it->parentId));
        KV_TRY(OpenGap(it->parentId, it->position));
        // Continuing the example in parkNodes: C goes back at 1 among B, giving B, C, and then A
        // goes back at 0, giving A, B, C.
        KV_TRY(m_db.run("UPDATE NODE SET ParentID = ?1, Idx = ?2 WHERE ID = ?3", it->parentId, it->position, it->id));
        KV_TRY(RenumberChildren(it->parentId));
    }
    return transaction.commit();
}

Status NodeStore::purgeParked(const QList<qint64>& ids) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    for (qint64 id : ids) {
        // Ids that are not parked are skipped, so purging the same id a second time does nothing.
        auto parked = m_db.queryInt("SELECT count(*) FROM NODE WHERE ID = ?1 AND ParentID = ?2", 0, id, -id);
        if (!parked)
            return parked.error();
        if (*parked == 0)
            continue;
        // The node's branch goes first, then the node's own attachment rows, then the node's own
        // row.
        KV_TRY(DeleteSubtree(id));
        KV_TRY(m_db.run("DELETE FROM ATTACH WHERE ParentID = ?1", id));
        KV_TRY(m_db.run("DELETE FROM NODE WHERE ID = ?1", id));
    }
    return transaction.commit();
}

Status NodeStore::purgeAllParked() {
    // Selects every row marked as parked by parkNodes. If none is found, the call returns success
    // without starting a write.
    auto stmt = m_db.prepare("SELECT ID FROM NODE WHERE ParentID < 0 AND ParentID = -ID");
    if (!stmt)
        return stmt.error();
    auto ids = stmt->int64Column();
    if (!ids)
        return ids.error();
    if (ids->isEmpty())
        return {};
    return purgeParked(*ids);
}

Status NodeStore::arrangeChildren(const QList<ChildOrder>& orders) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    // One prepared statement serves every row; reset clears its previous run before the new values
    // are bound.
    auto stmt = m_db.prepare("UPDATE NODE SET ParentID = ?1, Idx = ?2 WHERE ID = ?3");
    if (!stmt)
        return stmt.error();
    for (const ChildOrder& order : orders) {
        if (order.parentId != RootNodeId)
            KV_TRY(requireNode(order.parentId));
        for (qsizetype i = 0; i < order.ids.size(); ++i) {
            KV_TRY(requireNode(order.ids[i]));
            stmt->reset();
            // Each listed id is put under the order's parent with Idx equal to its place in the
            // list, whatever parent it had before.
            stmt->bind(1, order.parentId).bind(2, int(i)).bind(3, order.ids[i]);
            KV_TRY(stmt->run());
        }
    }
    // Every parent's children must again be exactly the listed ones, or the orders were stale.
    for (const ChildOrder& order : orders) {
        // Example: if an order lists B, C but a child D has been added under that parent since,
        // the read returns a list that contains D, and the call fails.
        auto now = childOrder(order.parentId);
        if (!now)
            return now.error();
        if (now->ids != order.ids)
            return makeError(InvalidArgument, QStringLiteral("The tree changed since: the order of node %1's "
                                                             "children cannot be restored.")
                                                  .arg(order.parentId));
    }
    return transaction.commit();
}

}  // namespace kv
