/*
 * Reads and changes the node tree stored in NODE, where each row's ParentID and Idx set its place.
 * Listings use two shared SELECTs decoded by readRecord. The changing calls check that the file is
 * writable, open a transaction, validate their ids, then change rows and restore consecutive Idx
 * values through OpenGap, RenumberAround and RenumberChildren before they commit. slotFor turns a
 * placement into a parent and a position, and both InsertNode and moveNodes use it. Walks up the
 * tree are a loop with a seen set, and walks down are recursive SQL, so tree depth never grows the
 * call stack.
 */
#include "tree/NodeStore.h"

#include "store/KnowledgeBase.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"
#include "tree/NodeInserter.h"

#include <QSet>

#include <algorithm>

namespace kv {
namespace {

// Display order of siblings: by position, rows sharing a position in the order they were made.
constexpr const char* kSelectChildren =
    "SELECT ID, ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, "
    "EXISTS (SELECT 1 FROM NODE AS C WHERE C.ParentID = NODE.ID) "
    "FROM NODE WHERE ParentID = ?1 ORDER BY Idx, ID";
// Uses the same columns in the same order as kSelectChildren, so readRecord decodes both.
constexpr const char* kSelectNode =
    "SELECT ID, ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, "
    "EXISTS (SELECT 1 FROM NODE AS C WHERE C.ParentID = NODE.ID) "
    "FROM NODE WHERE ID = ?1";

// Any TYP other than 1 reads as Folder, so a row never yields NodeKind::Root. A NULL Icon reads as
// -1.
NodeRecord readRecord(const SqliteStatement& stmt) {
    NodeRecord record;
    record.id = stmt.int64(0);
    record.parentId = stmt.int64(1);
    record.idx = int(stmt.int64(2));
    record.kind = stmt.int64(3) == 1 ? NodeKind::Document : NodeKind::Folder;
    record.expanded = stmt.int64(4) != 0;
    record.name = stmt.text(5);
    record.icon = stmt.isNull(6) ? -1 : int(stmt.int64(6));
    record.dateTime = stmt.real(7);
    record.hasChildren = stmt.int64(8) != 0;
    return record;
}

Error notFound(qint64 id) {
    return makeError(NotFound, QStringLiteral("Node %1 does not exist.").arg(id));
}

Error belowItself() {
    return makeError(InvalidArgument, QStringLiteral("A node cannot be moved into its own branch."));
}

// The ids of the children of `parentId` in display order.
Result<QList<qint64>> childIds(SqliteDatabase& db, qint64 parentId) {
    auto stmt = db.prepare("SELECT ID FROM NODE WHERE ParentID = ?1 ORDER BY Idx, ID");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, parentId);
    return stmt->int64Column();
}

}  // namespace

// m_db is bound once to the knowledge base's database and used for the store's whole life.
NodeStore::NodeStore(KnowledgeBase& kb) : m_kb(kb), m_db(kb.database({})) {}

NodeStore::ChangeGroup::ChangeGroup(NodeStore& store) {
    // A read-only file makes no changes to group.
    if (store.checkWritable())
        m_transaction = std::make_unique<SqliteTransaction>(store.m_db);
}

NodeStore::ChangeGroup::~ChangeGroup() = default;

Status NodeStore::ChangeGroup::commit() {
    // With no transaction (a closed or read-only file) there is nothing to commit, so this answers
    // success.
    return m_transaction ? m_transaction->commit() : Status();
}

// Open is checked before read-only, so a closed file answers Failed rather than ReadOnlyFile.
Status NodeStore::checkWritable() const {
    if (!m_kb.isOpen())
        return makeError(Failed, QStringLiteral("No knowledge base is open."));
    if (m_kb.isReadOnly())
        return makeError(ReadOnlyFile, QStringLiteral("The knowledge base is read-only."));
    return {};
}

// The length is counted in QString units: 255 passes, 256 fails. An empty title passes.
Status NodeStore::checkTitle(const QString& name) {
    if (name.size() > MaxNodeTitleLength)
        return makeError(InvalidArgument, QStringLiteral("A title has at most %1 characters; this one has %2.")
                                              .arg(MaxNodeTitleLength)
                                              .arg(name.size()));
    return {};
}

Result<NodeRecord> NodeStore::node(qint64 id) {
    auto stmt = m_db.prepare(kSelectNode);
    if (!stmt)
        return stmt.error();
    stmt->bind(1, id);
    auto row = stmt->step();
    if (!row)
        return row.error();
    if (!*row)
        return notFound(id);
    return readRecord(*stmt);
}

Status NodeStore::requireNode(qint64 id) {
    // Counts rather than reading the row, because callers only need to know that the row exists.
    auto found = m_db.queryInt("SELECT count(*) FROM NODE WHERE ID = ?1", 0, id);
    if (!found)
        return found.error();
    return *found > 0 ? Status() : Status(notFound(id));
}

Result<QList<NodeRecord>> NodeStore::children(qint64 parentId) {
    auto stmt = m_db.prepare(kSelectChildren);
    if (!stmt)
        return stmt.error();
    stmt->bind(1, parentId);
    QList<NodeRecord> records;
    for (;;) {
        auto row = stmt->step();
        if (!row)
            return row.error();
        // A step past the last row ends the loop. A childless or unknown parent gives an empty
        // list.
        if (!*row)
            return records;
        records.append(readRecord(*stmt));
    }
}

Result<int> NodeStore::childCount(qint64 parentId) {
    auto count = m_db.queryInt("SELECT count(*) FROM NODE WHERE ParentID = ?1", 0, parentId);
    if (!count)
        return count.error();
    return int(*count);
}

Result<bool> NodeStore::hasChildren(qint64 parentId) {
    auto found = m_db.queryInt("SELECT EXISTS (SELECT 1 FROM NODE WHERE ParentID = ?1)", 0, parentId);
    if (!found)
        return found.error();
    return *found != 0;
}

Result<QList<qint64>> NodeStore::ancestorChain(qint64 id) {
    auto stmt = m_db.prepare("SELECT ParentID FROM NODE WHERE ID = ?1");
    if (!stmt)
        return stmt.error();
    // The chain starts with the id itself, which makes isInside(id, id) true. Example: node 7
    // under 3 under the top level gives [7, 3, 0], and 0 ends the walk because it has no row.
    QList<qint64> chain{id};
    QSet<qint64> seen{id};
    qint64 current = id;
    for (;;) {
        // The one prepared statement is reset and rebound on each pass up the chain.
        stmt->reset();
        stmt->bind(1, current);
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row)
            return chain;
        const qint64 parent = stmt->int64(0);
        if (seen.contains(parent))
            return chain;  // a loop: no way up to the top level
        chain.append(parent);
        seen.insert(parent);
        current = parent;
    }
}

Result<bool> NodeStore::isInside(qint64 id, qint64 ancestorId) {
    auto chain = ancestorChain(id);
    if (!chain)
        return chain.error();
    // Only a chain that reaches the top level ends in RootNodeId; a cut-off branch ends with
    // another id.
    if (ancestorId == RootNodeId)
        return chain->last() == RootNodeId;
    return chain->contains(ancestorId);
}

Status NodeStore::setExpanded(qint64 id, bool expanded) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    // Zero changes means either the value was already stored or the node is missing, and
    // requireNode tells these apart.
    KV_TRY(
        m_db.run("UPDATE NODE SET Expanded = ?1 WHERE ID = ?2 AND (Expanded IS NULL OR Expanded <> ?1)", expanded, id));
    if (m_db.changes() == 0)
        KV_TRY(requireNode(id));
    return transaction.commit();
}

Result<NodeStore::Slot> NodeStore::slotFor(qint64 targetId, Placement placement, qint64 movingId) {
    Slot slot;
    const bool intoTarget = placement == Placement::FirstChild || placement == Placement::LastChild;
    if (targetId == RootNodeId) {
        if (!intoTarget)
            return makeError(InvalidArgument,
                             QStringLiteral("The root item has no siblings: place nodes first or last below it."));
    } else {
        KV_TRY(requireNode(targetId));
    }
    if (intoTarget) {
        slot.parentId = targetId;
        // FirstChild keeps the default position 0. LastChild counts the siblings without the
        // moving node: a target with 4 children, one of them the node being moved, gives position
        // 3.
        if (placement == Placement::LastChild) {
            auto count =
                m_db.queryInt("SELECT count(*) FROM NODE WHERE ParentID = ?1 AND ID <> ?2", 0, targetId, movingId);
            if (!count)
                return count.error();
            slot.position = int(*count);
        }
        return slot;
    }
    auto target = node(targetId);
    if (!target)
        return target.error();
    slot.parentId = target->parentId;
    // Counts the siblings shown before the target, with ties on Idx broken by ID as in display
    // order. Example: a target at Idx 2 with siblings at 0 and 1 gives 2, so Before means 2 and
    // After means 3. If one of those earlier siblings is the moving node, it drops out and the
    // results become 1 and 2.
    auto position = m_db.queryInt(
        "SELECT count(*) FROM NODE WHERE ParentID = ?1 AND (Idx < ?2 OR (Idx = ?2 AND ID < ?3)) AND ID <> ?4", 0,
        target->parentId, target->idx, target->id, movingId);
    if (!position)
        return position.error();
    slot.position = int(*position) + (placement == Placement::After ? 1 : 0);
    return slot;
}

Result<qint64> NodeStore::appendRow(qint64 parentId, int idx, NodeKind kind, const QString& name, double dateTime) {
    NodeInserter inserter(m_db);
    return inserter.append(parentId, idx, kind, name, dateTime);
}

Result<NodeRecord> NodeStore::InsertNode(qint64 targetId, Placement placement, NodeKind kind, const QString& name,
                                         double dateTime) {
    KV_TRY(checkWritable());
    KV_TRY(checkTitle(name));
    if (kind != NodeKind::Folder && kind != NodeKind::Document)
        return makeError(InvalidArgument, QStringLiteral("A node is a folder or a document."));
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    // movingId 0 is RootNodeId, which has no row, so no sibling is left out of the count.
    auto slot = slotFor(targetId, placement, 0);
    if (!slot)
        return slot.error();
    // Opening the gap first lets the new row take its position without sharing an Idx.
    KV_TRY(OpenGap(slot->parentId, slot->position));
    auto id = appendRow(slot->parentId, slot->position, kind, name, dateTime);
    if (!id)
        return id.error();
    KV_TRY(transaction.commit());
    // The record is built from the inputs instead of read back; its defaults match what
    // NodeInserter writes, and a new node has no children.
    NodeRecord record;
    record.id = *id;
    record.parentId = slot->parentId;
    record.idx = slot->position;
    record.kind = kind;
    record.name = name;
    record.dateTime = dateTime;
    return record;
}

Status NodeStore::renameNode(qint64 id, const QString& name) {
    KV_TRY(checkWritable());
    KV_TRY(checkTitle(name));
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    KV_TRY(requireNode(id));
    // An unchanged title matches no row and writes nothing. requireNode has already ruled out a
    // missing node.
    KV_TRY(m_db.run("UPDATE NODE SET NAME = ?1 WHERE ID = ?2 AND NAME IS NOT ?1", name, id));
    return transaction.commit();
}

Status NodeStore::moveOne(qint64 id, qint64 newParentId, int position, QList<NodeMove>& moves) {
    auto record = node(id);
    if (!record)
        return record.error();
    const qint64 oldParentId = record->parentId;
    // Within one parent, the other siblings are renumbered around the free position, then the node
    // takes it. Example: A0 B1 C2 with A moved to position 2 (counted without A) gives B0 C1 A2.
    if (oldParentId == newParentId) {
        KV_TRY(RenumberAround(position, id, newParentId));
        KV_TRY(m_db.run("UPDATE NODE SET Idx = ?1 WHERE ID = ?2", position, id));
    } else {
        // Across parents, the new parent makes room first, and the old parent's hole is closed
        // afterwards.
        KV_TRY(OpenGap(newParentId, position));
        KV_TRY(m_db.run("UPDATE NODE SET Idx = ?1, ParentID = ?2 WHERE ID = ?3", position, newParentId, id));
        KV_TRY(RenumberChildren(oldParentId));
    }
    moves.append({id, oldParentId, newParentId, position});
    return {};
}

Result<QList<NodeMove>> NodeStore::moveNodes(const QList<qint64>& ids, qint64 targetId, Placement placement) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());

    // Distinct ids, each checked; a node below another moved node travels with it.
    QList<qint64> distinct;
    for (qint64 id : ids) {
        if (id == RootNodeId)
            return makeError(InvalidArgument, QStringLiteral("The root item cannot be moved."));
        if (!distinct.contains(id))
            distinct.append(id);
    }
    QList<qint64> moving;
    for (qint64 id : distinct) {
        KV_TRY(requireNode(id));
        auto chain = ancestorChain(id);
        if (!chain)
            return chain.error();
        // Starting after the first element skips the node itself, so only its ancestors count.
        const bool carried =
            std::any_of(chain->begin() + 1, chain->end(), [&](qint64 ancestor) { return distinct.contains(ancestor); });
        if (!carried)
            moving.append(id);
    }

    const bool nextToTarget = placement == Placement::Before || placement == Placement::After;
    for (qint64 id : moving) {
        // The target itself can be among the moved nodes only as a no-op: when it alone goes
        // before or after itself. Any other case fails.
        if (id == targetId) {
            if (nextToTarget && moving.size() == 1)
                return QList<NodeMove>();  // before or after itself: already there
            return belowItself();
        }
        // Refuses a target that lies inside the branch of a moved node.
        auto inside = isInside(targetId, id);
        if (!inside)
            return inside.error();
        if (*inside)
            return belowItself();
    }

    QList<NodeMove> moves;
    // Each node after the first goes After the one moved before it. Example: [5, 9] After 3 places
    // 5 after 3, then 9 after 5. The value 0 marks the first pass, because the root item never
    // moves.
    qint64 previous = 0;
    for (qint64 id : moving) {
        // The slot is computed again for each node, because the earlier moves have shifted
        // positions.
        auto slot = previous == 0 ? slotFor(targetId, placement, id) : slotFor(previous, Placement::After, id);
        if (!slot)
            return slot.error();
        KV_TRY(moveOne(id, slot->parentId, slot->position, moves));
        previous = id;
    }
    KV_TRY(transaction.commit());
    return moves;
}

Result<QList<NodeMove>> NodeStore::moveSideways(const QList<qint64>& ids, bool up) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());

    // Group the selected nodes by parent; nodes never leave their parent here.
    QSet<qint64> selected;
    QList<qint64> parents;
    for (qint64 id : ids) {
        if (id == RootNodeId)
            return makeError(InvalidArgument, QStringLiteral("The root item cannot be moved."));
        auto record = node(id);
        if (!record)
            return record.error();
        selected.insert(id);
        if (!parents.contains(record->parentId))
            parents.append(record->parentId);
    }

    QList<NodeMove> moves;
    for (qint64 parentId : parents) {
        // The swaps are made on this in-memory copy of the current order and written back
        // afterwards.
        auto order = childIds(m_db, parentId);
        if (!order)
            return order.error();
        QList<qint64>& list = *order;
        const qsizetype count = list.size();
        // A selected node that cannot move (first, or behind a selected node that cannot move)
        // stays, so a block of selected nodes keeps its order at the edge.
        bool previousStuck = true;
        for (qsizetype step = 0; step < count; ++step) {
            const qsizetype at = up ? step : count - 1 - step;
            if (!selected.contains(list[at])) {
                previousStuck = false;
                continue;
            }
            if (previousStuck) {
                continue;
            }
            const qsizetype to = up ? at - 1 : at + 1;
            std::swap(list[at], list[to]);
            // Records the moved selected node, which now sits at `to`.
            moves.append({list[to], parentId, parentId, int(to)});
            previousStuck = false;
        }
        // Write the new order; only rows whose place changed are touched.
        auto stmt = m_db.prepare("UPDATE NODE SET Idx = ?1 WHERE ID = ?2 AND Idx IS NOT ?1");
        if (!stmt)
            return stmt.error();
        for (qsizetype i = 0; i < count; ++i) {
            stmt->reset();
            stmt->bind(1, int(i)).bind(2, list[i]);
            KV_TRY(stmt->run());
        }
    }
    KV_TRY(transaction.commit());
    return moves;
}

Result<QList<NodeMove>> NodeStore::moveUp(const QList<qint64>& ids) {
    return moveSideways(ids, true);
}

Result<QList<NodeMove>> NodeStore::moveDown(const QList<qint64>& ids) {
    return moveSideways(ids, false);
}

Status NodeStore::deleteNodes(const QList<qint64>& ids) {
    KV_TRY(checkWritable());
    SqliteTransaction transaction(m_db);
    KV_TRY(transaction.started());
    // Every id is checked before anything is deleted, so an unknown id fails the call with no
    // change made.
    for (qint64 id : ids) {
        if (id == RootNodeId)
            return makeError(InvalidArgument, QStringLiteral("The root item cannot be deleted."));
        KV_TRY(requireNode(id));
    }
    for (qint64 id : ids) {
        auto record = node(id);
        if (!record) {
            // NotFound here means an earlier id in the list was its ancestor and its branch is
            // already gone.
            if (record.error().code == NotFound)
                continue;  // deleted with an ancestor earlier in the list
            return record.error();
        }
        // The row, its attachments and its branch go first; the old parent is renumbered after
        // that to close the gap.
        KV_TRY(m_db.run("DELETE FROM NODE WHERE ID = ?1", id));
        KV_TRY(m_db.run("DELETE FROM ATTACH WHERE ParentID = ?1", id));
        KV_TRY(DeleteSubtree(id));
        KV_TRY(RenumberChildren(record->parentId));
    }
    return transaction.commit();
}

Status NodeStore::DeleteSubtree(qint64 nodeId) {
    // The recursive query walks the branch level by level inside SQLite (no call stack per
    // level); UNION drops rows already seen, so a loop in a damaged file ends too.
    KV_TRY(
        m_db.run("WITH RECURSIVE Branch(ID) AS (SELECT ID FROM NODE WHERE ParentID = ?1 "
                 "UNION SELECT NODE.ID FROM NODE JOIN Branch ON NODE.ParentID = Branch.ID) "
                 "DELETE FROM ATTACH WHERE ParentID IN Branch",
                 nodeId));
    // Attachments go first because both queries find the branch through NODE rows. Once those rows
    // are deleted, the branch would be empty.
    return m_db.run(
        "WITH RECURSIVE Branch(ID) AS (SELECT ID FROM NODE WHERE ParentID = ?1 "
        "UNION SELECT NODE.ID FROM NODE JOIN Branch ON NODE.ParentID = Branch.ID) "
        "DELETE FROM NODE WHERE ID IN Branch",
        nodeId);
}

Status NodeStore::RenumberChildren(qint64 parentId) {
    // Position -1 is never reached and ID 0 matches no row, so every child is numbered 0 to n-1.
    return RenumberAround(-1, 0, parentId);
}

Status NodeStore::OpenGap(qint64 parentId, int position) {
    // Example: position 2 with children at Idx 0, 1, 2, 3 gives 0, 1, 3, 4.
    return m_db.run("UPDATE NODE SET Idx = Idx + 1 WHERE ParentID = ?1 AND Idx >= ?2", parentId, position);
}

Status NodeStore::RenumberAround(int position, qint64 nodeId, qint64 parentId) {
    auto order = childIds(m_db, parentId);
    if (!order)
        return order.error();
    // Only rows whose Idx actually changes are written.
    auto stmt = m_db.prepare("UPDATE NODE SET Idx = ?1 WHERE ID = ?2 AND Idx IS NOT ?1");
    if (!stmt)
        return stmt.error();
    int i = 0;
    for (qint64 id : *order) {
        if (id == nodeId)
            continue;
        // Skips over the reserved position. Example: four remaining children with position 1 get
        // Idx 0, 2, 3, 4.
        if (i == position)
            ++i;
        stmt->reset();
        stmt->bind(1, i).bind(2, id);
        KV_TRY(stmt->run());
        ++i;
    }
    return {};
}

}  // namespace kv
