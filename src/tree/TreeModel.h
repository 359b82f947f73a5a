#pragma once
// The note tree as a lazy item model: one root item standing for the file, below it the NODE rows
// in display order. A node's children are read from the store the first time they are needed
// (fetchMore); hasChildren answers from the ParentID index without reading them.
//
// Every change is an undo command (NodeCommands.h) that changes the NodeStore first; the model
// follows the store only when it succeeded, so it never shows a state the file does not hold.
// With an undo stack set the commands go onto it, without one they run once and for good.
// Errors come back as values; edits made through the view (rename, drop) and failed undo steps
// report theirs through errorOccurred().

#include "common/Result.h"
#include "tree/NodeCommands.h"
#include "tree/NodeRecord.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <memory>

class QUndoStack;

namespace kv {

class NodeStore;
struct TreeItem;

class TreeModel : public QAbstractItemModel, public NodeCommandListener {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, StoredExpandedRole };

    // The model's MIME type for drags; only drags from the same model are accepted.
    static const QString NodeListMimeType;

    explicit TreeModel(NodeStore& store, QObject* parent = nullptr);
    ~TreeModel() override;

    // Shows the root item only, titled `rootTitle`; its children are read when needed.
    void reload(const QString& rootTitle);
    // Removes every item, the root included.
    void clear();

    QModelIndex rootIndex() const;
    // The index of a node that is loaded already; invalid otherwise.
    QModelIndex indexOfId(qint64 id) const;
    static qint64 idOf(const QModelIndex& index);
    static NodeKind kindOf(const QModelIndex& index);
    bool isRoot(const QModelIndex& index) const;
    // Sorts indexes of this model top to bottom as the tree shows them, hidden ones included.
    static void sortInDisplayOrder(QModelIndexList& indexes);
    // Reads the children of `index` now if they were not read yet.
    void ensureFetched(const QModelIndex& index);
    bool isWritable() const;
    // Rows of the attachment panel dropped on a note (AttachTransfer.h): the handler moves them,
    // or copies them when `copy`, to the note's top level, and answers whether it did. Without a
    // handler such drops are refused.
    using AttachDropHandler = std::function<bool(const QMimeData* data, qint64 note, bool copy)>;
    void setAttachDropHandler(AttachDropHandler handler) { m_attachDrop = std::move(handler); }
    // Whether attachment rows may be dropped on `index`: a note (never a folder or the root) of a
    // writable file.
    bool canDropAttachments(const QMimeData* data, const QModelIndex& index) const;
    // Where the tree's commands go; nullptr runs them at once, without undo.
    void setUndoStack(QUndoStack* stack) { m_undoStack = stack; }
    QUndoStack* undoStack() const { return m_undoStack; }

    // Tree operations. Each runs one store operation and mirrors it.
    Result<QModelIndex> insertNode(const QModelIndex& target, Placement placement, NodeKind kind, const QString& name);
    Status moveNodes(const QModelIndexList& nodes, const QModelIndex& target, Placement placement);
    Status moveUp(const QModelIndexList& nodes);
    Status moveDown(const QModelIndexList& nodes);
    Status deleteNodes(const QModelIndexList& nodes);
    // The view expanded or collapsed a node: its image follows, and the stored flag too while the
    // knowledge base is writable (the root item has no row and stores nothing).
    void setViewExpanded(const QModelIndex& index, bool expanded);
    // Where a drop at (row, parent), in the terms of dropMimeData, places the nodes.
    std::pair<QModelIndex, Placement> dropTarget(int row, const QModelIndex& parent) const;

    // NodeCommandListener: re-reads the children of loaded parents from the store, keeping the
    // items (and their branches) that are still there.
    void childrenChanged(const QList<qint64>& parentIds) override;
    void nodesMoved(const QList<NodeMove>& moves) override;
    void commandFailed(const Error& error) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void errorOccurred(const kv::Error& error);
    // Each moved node once, after the move, with its new parent and place among its siblings.
    void nodeMoved(qint64 id, qint64 newParentId, int newPosition);

private:
    TreeItem* itemOf(const QModelIndex& index) const;
    QModelIndex indexOf(TreeItem* item) const;
    QList<qint64> idsOf(const QModelIndexList& nodes) const;
    QList<qint64> decodeDrag(const QMimeData* data) const;
    Status run(std::unique_ptr<NodeCommand> command, std::function<void(NodeCommand&)> afterFirst = {});
    void placeChild(TreeItem* parentItem, int row, const NodeRecord& record);
    void removeItem(TreeItem* item);
    void forget(TreeItem* item);

    NodeStore& m_store;
    std::unique_ptr<TreeItem> m_root;
    QHash<qint64, TreeItem*> m_byId;  // every loaded item, the root included
    QUndoStack* m_undoStack = nullptr;
    AttachDropHandler m_attachDrop;
};

}  // namespace kv
