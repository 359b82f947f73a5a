/*
 * Undo-stack commands that change the node tree through NodeStore. The first redo of each command
 * does the work and records what undo and later redos need; those replay the record. finish
 * reports the outcome, and marks the command obsolete on failure or when there was nothing to
 * change. Removed nodes are parked rather than deleted, so undo and redo bring back the same IDs,
 * and a destroyed command purges whatever it still holds parked. The listener learns which
 * parents' children changed and which nodes moved.
 */
#include "tree/NodeCommands.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/StoreLog.h"

#include <utility>

namespace kv {
namespace {

QString caption(const QString& text) {
    // Drops mnemonic markers: "&Rename" becomes "Rename".
    return QString(text).remove(QLatin1Char('&'));
}

// Failure is only logged, since this runs from destructors.
void purge(NodeStore& store, const QList<NodeStore::ParkedNode>& parked) {
    if (parked.isEmpty())
        return;
    QList<qint64> ids;
    for (const NodeStore::ParkedNode& node : parked)
        ids.append(node.id);
    // Left parked, they are purged when the file is next opened writable.
    if (Status purged = store.purgeParked(ids); !purged)
        qCWarning(storeLog) << "deleted nodes kept for undo stay until the next opening:" << purged.error().message;
}

// Distinct parents in first-seen order: nodes under 5, 5 and 7 give [5, 7].
QList<qint64> parentsOf(const QList<NodeStore::ParkedNode>& parked) {
    QList<qint64> parents;
    for (const NodeStore::ParkedNode& node : parked)
        if (!parents.contains(node.parentId))
            parents.append(node.parentId);
    return parents;
}

}  // namespace

// --- NodeCommand --------------------------------------------------------------------------------

NodeCommand::NodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QString& text)
    : m_store(kb), m_listener(listener) {
    setText(caption(text));
}

NodeCommand::~NodeCommand() = default;

// Only the first step's outcome goes to m_firstOutcome, when set, instead of the listener; later
// failures reach the listener.
void NodeCommand::finish(const Status& status, bool changed) {
    const bool first = !m_stepped;
    m_stepped = true;
    if (first && m_firstOutcome)
        *m_firstOutcome = status;
    else if (!status && m_listener)
        m_listener->commandFailed(status.error());
    m_firstOutcome = nullptr;
    if (first && m_afterFirst)
        std::exchange(m_afterFirst, {})();
    // An obsolete command is dropped by QUndoStack.
    if (!status || !changed)
        setObsolete(true);  // failed, or nothing to undo
}

void NodeCommand::tellChanged(const QList<qint64>& parentIds) {
    if (m_listener)
        m_listener->childrenChanged(parentIds);
}

// --- InsertNodeCommand --------------------------------------------------------------------------

InsertNodeCommand::InsertNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, qint64 targetId,
                                     Placement placement, NodeKind kind, const QString& name, double dateTime)
    : NodeCommand(
          kb, listener,
          kind == NodeKind::Folder ? i18n::own(i18n::OwnText::NewFolder) : i18n::own(i18n::OwnText::NewDocument))
    , m_targetId(targetId)
    , m_placement(placement)
    , m_kind(kind)
    , m_name(name)
    , m_dateTime(dateTime) {}

// Nodes parked by an undo that was never redone are purged here.
InsertNodeCommand::~InsertNodeCommand() {
    purge(m_store, m_parked);
}

void InsertNodeCommand::redo() {
    if (isFirstStep()) {
        auto made = m_store.InsertNode(m_targetId, m_placement, m_kind, m_name, m_dateTime);
        if (made) {
            m_record = *made;
            tellChanged({m_record.parentId});
        }
        finish(made ? Status() : Status(made.error()));
        return;
    }
    // Restoring brings the node back under its recorded ID, so m_record and later commands naming
    // it stay valid.
    const Status restored = m_store.restoreNodes(m_parked);
    if (restored) {
        // Cleared so the destructor purges nothing restored and mergeWith sees the node as
        // present.
        m_parked.clear();
        tellChanged({m_record.parentId});
    }
    finish(restored);
}

void InsertNodeCommand::undo() {
    // Parked, not deleted: whatever the node gained since (its text, attachments) comes back
    // with a redo.
    auto parked = m_store.parkNodes({m_record.id});
    if (parked) {
        m_parked = *parked;
        tellChanged(parentsOf(m_parked));
    }
    finish(parked ? Status() : Status(parked.error()));
}

// A rename of this node while it is in the tree folds into the insert, so one undo removes the
// node.
bool InsertNodeCommand::mergeWith(const QUndoCommand* other) {
    // The rename is done already; undoing the insert parks the node with its new title.
    const auto* rename = dynamic_cast<const RenameNodeCommand*>(other);
    return rename && rename->nodeId() == m_record.id && m_parked.isEmpty();
}

// --- RenameNodeCommand --------------------------------------------------------------------------

RenameNodeCommand::RenameNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, qint64 id, const QString& name)
    : NodeCommand(kb, listener, i18n::own(i18n::OwnText::Rename)), m_id(id), m_newName(name) {}

void RenameNodeCommand::rename(const QString& name) {
    const Status renamed = m_store.renameNode(m_id, name);
    if (renamed)
        tellChanged({m_parentId});
    finish(renamed);
}

// The first redo records the parent and old title; later redos reuse them.
void RenameNodeCommand::redo() {
    if (isFirstStep()) {
        auto record = m_store.node(m_id);
        if (!record) {
            finish(record.error());
            return;
        }
        m_parentId = record->parentId;
        m_oldName = record->name;
        if (m_oldName == m_newName) {
            // Same title: the command goes obsolete.
            finish({}, false);  // the same title: no step to undo
            return;
        }
    }
    rename(m_newName);
}

void RenameNodeCommand::undo() {
    rename(m_oldName);
}

// --- MoveNodeCommand ----------------------------------------------------------------------------

MoveNodeCommand::MoveNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& ids,
                                 qint64 targetId, Placement placement)
    : NodeCommand(kb, listener, i18n::text("tree.move"))
    , m_ids(ids)
    , m_targetId(targetId)
    , m_placement(placement)
    , m_way(Way::ToPlacement) {}

MoveNodeCommand::MoveNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& ids, Way way)
    : NodeCommand(kb, listener, way == Way::Up ? i18n::own(i18n::OwnText::MoveUp) : i18n::own(i18n::OwnText::MoveDown))
    , m_ids(ids)
    , m_way(way) {}

// ToPlacement falls out of the switch to moveNodes.
Result<QList<NodeMove>> MoveNodeCommand::move() {
    switch (m_way) {
        case Way::Up:
            return m_store.moveUp(m_ids);
        case Way::Down:
            return m_store.moveDown(m_ids);
        case Way::ToPlacement:
            break;
    }
    return m_store.moveNodes(m_ids, m_targetId, m_placement);
}

// Results stay index-aligned with parentIds, which redo relies on; the first error ends the loop.
Result<QList<NodeStore::ChildOrder>> MoveNodeCommand::orders(const QList<qint64>& parentIds) {
    QList<NodeStore::ChildOrder> list;
    for (qint64 parentId : parentIds) {
        auto order = m_store.childOrder(parentId);
        if (!order)
            return order.error();
        list.append(*order);
    }
    return list;
}

// Writes whole child lists back. For node 9 moved from parent 3 to 4, undo (forward false) reports
// it leaving 4 for the parent whose list holds it now.
void MoveNodeCommand::arrange(const QList<NodeStore::ChildOrder>& orders, bool forward) {
    const Status arranged = m_store.arrangeChildren(orders);
    if (arranged) {
        QList<qint64> parents;
        for (const NodeStore::ChildOrder& order : orders)
            parents.append(order.parentId);
        tellChanged(parents);
        if (m_listener) {
            // Each moved node once, where it stands now.
            QList<NodeMove> moves;
            for (const NodeMove& move : m_moves)
                for (const NodeStore::ChildOrder& order : orders)
                    if (const qsizetype at = order.ids.indexOf(move.id); at >= 0)
                        moves.append({move.id, forward ? move.oldParentId : move.newParentId, order.parentId, int(at)});
            m_listener->nodesMoved(moves);
        }
    }
    finish(arranged);
}

void MoveNodeCommand::redo() {
    if (!isFirstStep()) {
        arrange(m_after, true);
        return;
    }
    // Every parent whose children can change: the moved nodes' parents and the target's side.
    QList<qint64> parents;
    // Keeps parents unique, so one parent is snapshotted once.
    auto add = [&parents](qint64 id) {
        if (!parents.contains(id))
            parents.append(id);
    };
    for (qint64 id : m_ids) {
        auto record = m_store.node(id);
        if (!record) {
            finish(record.error());
            return;
        }
        add(record->parentId);
    }
    if (m_way == Way::ToPlacement) {
        add(m_targetId);
        // The root has no parent to look up.
        if (m_targetId != RootNodeId) {
            auto target = m_store.node(m_targetId);
            if (!target) {
                finish(target.error());
                return;
            }
            add(target->parentId);
        }
    }
    // Snapshots before and after the move; entry i of both belongs to parents[i].
    auto before = orders(parents);
    if (!before) {
        finish(before.error());
        return;
    }
    auto moves = move();
    if (!moves) {
        finish(moves.error());
        return;
    }
    auto after = orders(parents);
    if (!after) {
        finish(after.error());
        return;
    }
    m_moves = *moves;
    // Only the parents whose children changed are written back later.
    for (qsizetype i = 0; i < parents.size(); ++i) {
        // Unchanged parents are left out of both lists, so replay rewrites only those that
        // changed.
        if ((*before)[i] == (*after)[i])
            continue;
        m_before.append((*before)[i]);
        m_after.append((*after)[i]);
    }
    if (!m_after.isEmpty()) {
        tellChanged(parents);
        if (m_listener)
            m_listener->nodesMoved(m_moves);
    }
    // No parent changed: nothing to undo.
    finish({}, !m_after.isEmpty());
}

void MoveNodeCommand::undo() {
    arrange(m_before, false);
}

// --- DeleteNodeCommand --------------------------------------------------------------------------

DeleteNodeCommand::DeleteNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& ids)
    : NodeCommand(kb, listener, i18n::text("tree.delete")), m_ids(ids) {}

DeleteNodeCommand::~DeleteNodeCommand() {
    purge(m_store, m_parked);
}

// Each redo parks by ID again; a restore brings back the same IDs.
void DeleteNodeCommand::redo() {
    auto parked = m_store.parkNodes(m_ids);
    if (parked) {
        m_parked = *parked;
        tellChanged(parentsOf(m_parked));
    }
    // Nothing parked makes the command obsolete.
    finish(parked ? Status() : Status(parked.error()), parked && !parked->isEmpty());
}

void DeleteNodeCommand::undo() {
    const Status restored = m_store.restoreNodes(m_parked);
    if (restored) {
        // Taken before m_parked is cleared.
        const QList<qint64> parents = parentsOf(m_parked);
        m_parked.clear();
        tellChanged(parents);
    }
    finish(restored);
}

}  // namespace kv
