#pragma once
// The note tree in the NODE table: listing, inserting, renaming, moving and deleting nodes.
//
// Every changing call is one transaction: it lands whole or not at all, and afterwards the Idx
// values of each parent's children are 0, 1, 2, ... in display order. Calls that would break the
// tree (a node moved below itself, an unknown id, a title longer than NODE.NAME holds) fail with
// InvalidArgument or NotFound and change nothing; a read-only knowledge base answers ReadOnlyFile.
// Nothing here recurses per tree level, so chains and branches of any depth are fine.

#include "common/Result.h"
#include "tree/NodeRecord.h"

#include <QList>

#include <memory>

namespace kv {

class KnowledgeBase;
class SqliteDatabase;
class SqliteTransaction;

class NodeStore {
public:
    explicit NodeStore(KnowledgeBase& kb);
    KnowledgeBase& knowledgeBase() const { return m_kb; }

    // Joins the changes made while it lives into one commit, for walks that make many small
    // changes (the expansions along GoToNode). Rolls back unless commit() is called.
    class ChangeGroup {
    public:
        explicit ChangeGroup(NodeStore& store);
        ~ChangeGroup();
        ChangeGroup(const ChangeGroup&) = delete;
        ChangeGroup& operator=(const ChangeGroup&) = delete;
        Status commit();

    private:
        std::unique_ptr<SqliteTransaction> m_transaction;
    };

    // --- Reading ---------------------------------------------------------------------------
    // One row; NotFound when there is none. RootNodeId gives NotFound too (it has no row).
    Result<NodeRecord> node(qint64 id);
    // The children of `parentId` in display order (Idx, then ID for rows sharing an Idx), each
    // with hasChildren filled.
    Result<QList<NodeRecord>> children(qint64 parentId);
    Result<int> childCount(qint64 parentId);
    Result<bool> hasChildren(qint64 parentId);
    // The id, its parent, the parent's parent, ... ending with the first id that has no row:
    // RootNodeId for a node reachable from the top level, another id for a cut-off branch.
    // A loop in a damaged file ends the chain where it closes.
    Result<QList<qint64>> ancestorChain(qint64 id);
    // True when `id` is `ancestorId` or lies below it.
    Result<bool> isInside(qint64 id, qint64 ancestorId);

    // --- Changing --------------------------------------------------------------------------
    // Stores whether the node is shown expanded; writes only when the value differs.
    Status setExpanded(qint64 id, bool expanded);

    // Creates a node at `placement` relative to `targetId` and answers its record (with the
    // new ID and its place). The root item takes only FirstChild and LastChild.
    Result<NodeRecord> InsertNode(qint64 targetId, Placement placement, NodeKind kind, const QString& name,
                                  double dateTime);
    // Writes nothing when the title is unchanged.
    Status renameNode(qint64 id, const QString& name);

    // Moves the nodes with their branches to `placement` relative to `targetId`, keeping their
    // order: the first goes to the placement, each further one right after the one before. A
    // node whose ancestor is moved too travels with that ancestor. Answers the moves made.
    Result<QList<NodeMove>> moveNodes(const QList<qint64>& ids, qint64 targetId, Placement placement);
    // Move up / move down: each node swaps with its previous (next) sibling; a node never leaves
    // its parent and never passes a selected sibling that cannot move itself.
    Result<QList<NodeMove>> moveUp(const QList<qint64>& ids);
    Result<QList<NodeMove>> moveDown(const QList<qint64>& ids);

    // Deletes the nodes with their branches and the attachments of every deleted node. Every id
    // must exist when the call starts; one that lies below another in the list is just gone.
    Status deleteNodes(const QList<qint64>& ids);

    // --- Undo (NodeCommands.h) -------------------------------------------------------------
    // A node taken out of the tree by parkNodes, with the place it came from.
    struct ParkedNode {
        qint64 id = 0;
        qint64 parentId = 0;
        int position = 0;
    };
    // Takes the nodes with their branches out of the tree without deleting anything: each keeps
    // its row, ID, text and attachments, hung below ParentID -ID, where no listing looks. A node
    // below another one in the list travels with it. Answers what was parked, in order.
    Result<QList<ParkedNode>> parkNodes(const QList<qint64>& ids);
    // Puts parked nodes back where they came from (the list parkNodes answered).
    Status restoreNodes(const QList<ParkedNode>& parked);
    // Deletes parked nodes for good, with their branches and attachments; ids not parked are
    // skipped. purgeAllParked does it for every parked node (left behind by a program that ended
    // before it could purge).
    Status purgeParked(const QList<qint64>& ids);
    Status purgeAllParked();
    // The children of one parent in display order, and writing such orders back: each listed
    // node gets that parent and its place in the list.
    struct ChildOrder {
        qint64 parentId = 0;
        QList<qint64> ids;
        bool operator==(const ChildOrder&) const = default;
    };
    Result<ChildOrder> childOrder(qint64 parentId);
    Status arrangeChildren(const QList<ChildOrder>& orders);

    // Where a node placed relative to `targetId` lands: its parent and position among the
    // siblings, counted without `movingId` (0 for a new node).
    struct Slot {
        qint64 parentId = 0;
        int position = 0;
    };
    Result<Slot> slotFor(qint64 targetId, Placement placement, qint64 movingId);

    // Appends a row as given (parent, Idx, kind, name, time), without touching the siblings.
    // For bulk builders such as the directory import that number the children themselves.
    Result<qint64> appendRow(qint64 parentId, int idx, NodeKind kind, const QString& name, double dateTime);

    // Fails unless the knowledge base is open and writable.
    Status checkWritable() const;
    static Status checkTitle(const QString& name);

private:
    // --- Idx maintenance; callers hold a transaction ------------------------------------------
    // Only the store and the directory import (which reserves one place for a whole branch)
    // renumber siblings: everyone else goes through the operations above.
    friend class DirectoryImport;
    // Renumbers the children of `parentId` to 0, 1, 2, ... in display order.
    Status RenumberChildren(qint64 parentId);
    // Shifts the children at `position` and after one place down.
    Status OpenGap(qint64 parentId, int position);
    // Renumbers the children of `parentId` except `nodeId` consecutively, leaving `position` free.
    Status RenumberAround(int position, qint64 nodeId, qint64 parentId);
    // Deletes every node below `nodeId` and their attachments (not the node's own row).
    Status DeleteSubtree(qint64 nodeId);

    Status requireNode(qint64 id);
    Status moveOne(qint64 id, qint64 newParentId, int position, QList<NodeMove>& moves);
    Result<QList<NodeMove>> moveSideways(const QList<qint64>& ids, bool up);

    KnowledgeBase& m_kb;
    SqliteDatabase& m_db;
};

}  // namespace kv
