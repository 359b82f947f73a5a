#pragma once
// The tree edits as undo commands: insert, rename, move and delete of nodes. Each step (the
// first redo, every undo, every later redo) is one store transaction; ids stay the same through
// undo and redo, so links to notes keep working.
//
// A removed node (a delete, or the undo of an insert) is parked by the store, not deleted: its
// branch, texts and attachments stay in the file, out of every listing, until the command
// leaves the stack in that state, which purges them. Whoever owns the stack clears it before
// the knowledge base closes; what a crash leaves parked is purged by NodeStore::purgeAllParked.
//
//   stack.push(new RenameNodeCommand(kb, listener, id, QStringLiteral("New title")));
//
// A step that fails makes the command obsolete, so that the stack drops it. The first step's
// outcome goes to the Status given with reportFirstTo() (the caller of push()); later failures go
// to the listener.

#include "common/Result.h"
#include "tree/NodeRecord.h"
#include "tree/NodeStore.h"

#include <QUndoCommand>

#include <functional>

namespace kv {

class KnowledgeBase;

// Follows the store after a command changed it (the tree model, in the window).
class NodeCommandListener {
public:
    virtual ~NodeCommandListener() = default;
    // The children of these parents changed: nodes came, went, moved or were renamed among them.
    virtual void childrenChanged(const QList<qint64>& parentIds) = 0;
    // These nodes moved (reported once each, after childrenChanged).
    virtual void nodesMoved(const QList<NodeMove>& moves) = 0;
    // An undo or a later redo failed; the store is unchanged.
    virtual void commandFailed(const Error& error) = 0;
};

class NodeCommand : public QUndoCommand {
public:
    ~NodeCommand() override;
    // Where the first step's outcome goes, and what runs right after it (while the command
    // surely lives: the stack deletes an obsolete one when push() returns).
    void reportFirstTo(Status* outcome, std::function<void()> afterFirst = {}) {
        m_firstOutcome = outcome;
        m_afterFirst = std::move(afterFirst);
    }

protected:
    NodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QString& text);
    // Ends a step: a failure makes the command obsolete; `changed` false (nothing to undo) too.
    void finish(const Status& status, bool changed = true);
    bool isFirstStep() const { return !m_stepped; }
    void tellChanged(const QList<qint64>& parentIds);

    NodeStore m_store;
    NodeCommandListener* m_listener;

private:
    Status* m_firstOutcome = nullptr;
    std::function<void()> m_afterFirst;
    bool m_stepped = false;
};

// The id under which a rename right after an insert joins it: naming a new node is part of
// making it, one step.
constexpr int kNamingMergeId = 1;

// New folder or document at a placement relative to a target.
class InsertNodeCommand : public NodeCommand {
public:
    InsertNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, qint64 targetId, Placement placement,
                      NodeKind kind, const QString& name, double dateTime);
    ~InsertNodeCommand() override;
    void redo() override;
    void undo() override;
    int id() const override { return kNamingMergeId; }
    // Takes in a rename of the new node that follows at once.
    bool mergeWith(const QUndoCommand* other) override;
    // The new node's record (after the first step).
    const NodeRecord& record() const { return m_record; }

private:
    qint64 m_targetId;
    Placement m_placement;
    NodeKind m_kind;
    QString m_name;
    double m_dateTime;
    NodeRecord m_record;
    QList<NodeStore::ParkedNode> m_parked;  // set while undone
};

// A new title.
class RenameNodeCommand : public NodeCommand {
public:
    RenameNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, qint64 id, const QString& name);
    void redo() override;
    void undo() override;
    int id() const override { return kNamingMergeId; }
    qint64 nodeId() const { return m_id; }

private:
    void rename(const QString& name);

    qint64 m_id;
    qint64 m_parentId = 0;
    QString m_oldName;
    QString m_newName;
};

// Every move the tree offers: to a placement (drag and drop), move up, move down.
class MoveNodeCommand : public NodeCommand {
public:
    enum class Way { ToPlacement, Up, Down };
    // Drag and drop.
    MoveNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& ids, qint64 targetId,
                    Placement placement);
    // Move up or move down.
    MoveNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& ids, Way way);
    void redo() override;
    void undo() override;

private:
    Result<QList<NodeMove>> move();
    Result<QList<NodeStore::ChildOrder>> orders(const QList<qint64>& parentIds);
    void arrange(const QList<NodeStore::ChildOrder>& orders, bool forward);

    QList<qint64> m_ids;
    qint64 m_targetId = RootNodeId;
    Placement m_placement = Placement::LastChild;
    Way m_way;
    QList<NodeMove> m_moves;
    QList<NodeStore::ChildOrder> m_before;
    QList<NodeStore::ChildOrder> m_after;
};

// The nodes with their branches, texts and attachments.
class DeleteNodeCommand : public NodeCommand {
public:
    DeleteNodeCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& ids);
    ~DeleteNodeCommand() override;
    void redo() override;
    void undo() override;

private:
    QList<qint64> m_ids;
    QList<NodeStore::ParkedNode> m_parked;  // set while done
};

}  // namespace kv
