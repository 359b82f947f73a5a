/*
 * Presents the note tree as a Qt item model with one top-level row, the root item; a folder's
 * children are read from the NodeStore only when that folder is fetched. Each TreeItem owns its
 * children and caches its row, and m_byId maps every loaded id to its item, so the two must change
 * together whenever rows are added, moved or removed. Renames, inserts, moves and deletes are
 * wrapped in node commands and go through run, which pushes them to the undo stack when there is
 * one. childrenChanged re-reads the given parents and brings the loaded items in line with the
 * store. Drags carry node ids tagged with this model's origin, and attachment drops onto a
 * document are handed to the m_attachDrop callback.
 */
#include "tree/TreeModel.h"

#include "attachments/AttachTransfer.h"
#include "store/DayCount.h"
#include "tree/NodeStore.h"
#include "tree/TreeIcons.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QUndoStack>

#include <algorithm>
#include <vector>

namespace kv {

// One loaded node. Children are owned; `row` caches the place among the siblings so that
// parent() stays cheap in folders of many thousand children.
struct TreeItem {
    // The stored node as last read, or as updated by the model; it is also where hasChildren lives
    // before the children are read.
    NodeRecord record;
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
    // Must equal the item's index in its parent's children; every insert, erase or move renumbers
    // from the first changed place.
    int row = 0;
    // True once the children list mirrors the store, even if it is empty.
    bool fetched = false;
    // Whether the view currently shows the item open; it selects the folder image, and
    // record.expanded holds the stored state.
    bool shownExpanded = false;
};

namespace {

// Rows before `from` are left as they are, so callers pass the first index that changed.
void renumber(TreeItem* parent, size_t from = 0) {
    for (size_t i = from; i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
}

// Frees a branch without one destructor call per level, so deep branches cannot exhaust the stack.
void destroyBranch(std::unique_ptr<TreeItem> top) {
    // Each item's children are moved onto the stack before the item is freed, so destroying an
    // item frees no subtree.
    std::vector<std::unique_ptr<TreeItem>> pending;
    pending.push_back(std::move(top));
    while (!pending.empty()) {
        std::unique_ptr<TreeItem> item = std::move(pending.back());
        pending.pop_back();
        for (auto& child : item->children)
            pending.push_back(std::move(child));
        item->children.clear();
    }
}

// Identifies this process's models in drag data, so that drops from elsewhere are refused.
QByteArray dragOrigin(const TreeModel* model) {
    // Example: process 1234 and a model at address 0x7f00 give "1234:7f00", so another process or
    // another model in this process produces a different tag.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(model), 16);
}

}  // namespace

const QString TreeModel::NodeListMimeType = QStringLiteral("application/x-kelvora-node-list");

TreeModel::TreeModel(NodeStore& store, QObject* parent) : QAbstractItemModel(parent), m_store(store) {}

TreeModel::~TreeModel() {
    // The tree is torn down through destroyBranch instead of by m_root's own destructor.
    if (m_root)
        destroyBranch(std::move(m_root));
}

// Only the root item is created; its children are fetched later. If the store cannot tell whether
// the root has children, no expander is shown.
void TreeModel::reload(const QString& rootTitle) {
    beginResetModel();
    m_byId.clear();
    if (m_root)
        destroyBranch(std::move(m_root));
    m_root = std::make_unique<TreeItem>();
    m_root->record.id = RootNodeId;
    m_root->record.kind = NodeKind::Root;
    m_root->record.name = rootTitle;
    m_root->record.hasChildren = m_store.hasChildren(RootNodeId).valueOr(false);
    // The root item is marked as shown open.
    m_root->shownExpanded = true;
    m_byId.insert(RootNodeId, m_root.get());
    endResetModel();
}

// With no root left, the model has no rows at all.
void TreeModel::clear() {
    beginResetModel();
    m_byId.clear();
    if (m_root)
        destroyBranch(std::move(m_root));
    endResetModel();
}

TreeItem* TreeModel::itemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeModel::indexOf(TreeItem* item) const {
    // Uses the cached row, so no search among the siblings is needed.
    return item ? createIndex(item->row, 0, item) : QModelIndex();
}

QModelIndex TreeModel::rootIndex() const {
    return indexOf(m_root.get());
}

QModelIndex TreeModel::indexOfId(qint64 id) const {
    return indexOf(m_byId.value(id));
}

// Any invalid index stands for the root id, and kindOf below does the same with the Root kind.
qint64 TreeModel::idOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer())->record.id : RootNodeId;
}

NodeKind TreeModel::kindOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer())->record.kind : NodeKind::Root;
}

bool TreeModel::isRoot(const QModelIndex& index) const {
    return index.isValid() && itemOf(index) == m_root.get();
}

// Compares row paths from the top as lists. Example: [0, 2] < [0, 2, 1] < [0, 3], so a parent
// comes before its children and those before its next sibling. The stable sort keeps repeated
// indexes in their given order.
void TreeModel::sortInDisplayOrder(QModelIndexList& indexes) {
    auto path = [](QModelIndex index) {
        QList<int> rows;
        for (; index.isValid(); index = index.parent())
            rows.prepend(index.row());
        return rows;
    };
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&](const QModelIndex& a, const QModelIndex& b) { return path(a) < path(b); });
}

bool TreeModel::isWritable() const {
    // Asks the store on every call, so flags follow a change in the store's writability.
    return m_store.checkWritable().ok();
}

// A node known to have no children is marked fetched, so later code treats its empty list as
// complete.
void TreeModel::ensureFetched(const QModelIndex& index) {
    if (canFetchMore(index))
        fetchMore(index);
    else if (TreeItem* item = itemOf(index))
        item->fetched = true;  // no children: the empty list is complete
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    // Only row 0 exists at the top level, and only while a root is loaded.
    if (!parent.isValid())
        return row == 0 && m_root ? indexOf(m_root.get()) : QModelIndex();
    TreeItem* item = itemOf(parent);
    // A row past the loaded children gives an invalid index.
    if (size_t(row) >= item->children.size())
        return {};
    return createIndex(row, 0, item->children[size_t(row)].get());
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    TreeItem* item = itemOf(child);
    return item ? indexOf(item->parent) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_root ? 1 : 0;
    return int(itemOf(parent)->children.size());
}

int TreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return bool(m_root);
    if (parent.column() > 0)
        return false;
    const TreeItem* item = itemOf(parent);
    // Before its children are read, the stored flag decides whether the view draws an expander.
    return item->fetched ? !item->children.empty() : item->record.hasChildren;
}

bool TreeModel::canFetchMore(const QModelIndex& parent) const {
    const TreeItem* item = itemOf(parent);
    return item && parent.column() == 0 && !item->fetched && item->record.hasChildren;
}

void TreeModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    TreeItem* item = itemOf(parent);
    // On a store error the item stays unfetched, so a later fetch tries again.
    auto records = m_store.children(item->record.id);
    if (!records) {
        emit errorOccurred(records.error());
        return;
    }
    item->fetched = true;
    // The stored flag said there were children but none came back; the flag is corrected and no
    // rows are added.
    if (records->isEmpty()) {
        item->record.hasChildren = false;
        return;
    }
    // All children are added in one insert block, with rows given in the store's order.
    beginInsertRows(parent, 0, int(records->size()) - 1);
    item->children.reserve(size_t(records->size()));
    for (NodeRecord& record : *records) {
        auto child = std::make_unique<TreeItem>();
        child->record = std::move(record);
        child->parent = item;
        child->row = int(item->children.size());
        m_byId.insert(child->record.id, child.get());
        item->children.push_back(std::move(child));
    }
    endInsertRows();
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const TreeItem* item = itemOf(index);
    if (!item)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return item->record.name;
        case Qt::DecorationRole:
            // The image follows the view's open state, not the stored one.
            return treeicons::forNode(item->record.kind, item->shownExpanded);
        case IdRole:
            return item->record.id;
        case KindRole:
            return int(item->record.kind);
        case StoredExpandedRole:
            return item->record.expanded;
        default:
            return {};
    }
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TreeItem* item = itemOf(index);
    // The root item's title cannot be renamed through the model.
    if (!item || role != Qt::EditRole || item == m_root.get())
        return false;
    const QString name = value.toString();
    // An unchanged name counts as success without creating a command.
    if (name == item->record.name)
        return true;
    auto command = std::make_unique<RenameNodeCommand>(m_store.knowledgeBase(), this, item->record.id, name);
    // run returns the outcome of the command's first redo; a failure there is reported and the
    // edit is refused.
    if (Status renamed = run(std::move(command)); !renamed) {
        emit errorOccurred(renamed.error());
        return false;
    }
    return true;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A read-only store leaves items only enabled and selectable. The root item takes drops but
    // cannot be edited or dragged.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isWritable()) {
        flags |= Qt::ItemIsDropEnabled;
        if (!isRoot(index))
            flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    }
    return flags;
}

void TreeModel::setViewExpanded(const QModelIndex& index, bool expanded) {
    TreeItem* item = itemOf(index);
    if (!item || item->shownExpanded == expanded)
        return;
    item->shownExpanded = expanded;
    emit dataChanged(index, index, {Qt::DecorationRole});
    // The stored state is written only for non-root items, only when it differs from what was
    // stored, and only when writable. After a failed write record.expanded stays old, so a later
    // change tries the write again.
    if (item == m_root.get() || item->record.expanded == expanded || !isWritable())
        return;
    if (Status stored = m_store.setExpanded(item->record.id, expanded); !stored) {
        emit errorOccurred(stored.error());
        return;
    }
    item->record.expanded = expanded;
}

// Skips invalid indexes, the root item and repeated ids, and keeps the first-seen order.
QList<qint64> TreeModel::idsOf(const QModelIndexList& nodes) const {
    QList<qint64> ids;
    for (const QModelIndex& index : nodes)
        if (TreeItem* item = itemOf(index); item && item != m_root.get() && !ids.contains(item->record.id))
            ids.append(item->record.id);
    return ids;
}

Status TreeModel::run(std::unique_ptr<NodeCommand> command, std::function<void(NodeCommand&)> afterFirst) {
    Status outcome;
    NodeCommand* raw = command.get();
    // The command fills `outcome` on its first redo and runs the callback once that first redo is
    // done.
    command->reportFirstTo(&outcome, [raw, &afterFirst] {
        if (afterFirst)
            afterFirst(*raw);
    });
    if (!m_undoStack) {
        // Without an undo stack the command runs once here and is freed when run returns.
        command->redo();
        return outcome;
    }
    m_undoStack->push(command.release());  // deleted there at once when it changed nothing
    return outcome;
}

Result<QModelIndex> TreeModel::insertNode(const QModelIndex& target, Placement placement, NodeKind kind,
                                          const QString& name) {
    TreeItem* targetItem = itemOf(target);
    if (!targetItem)
        return makeError(InvalidArgument, QStringLiteral("No place for the new node."));
    const bool intoTarget = placement == Placement::FirstChild || placement == Placement::LastChild;
    // Reads the target's children first; after that the new row is added once.
    if (intoTarget)
        ensureFetched(target);  // read the siblings first, so the new row is added once
    NodeRecord made;
    KV_TRY(run(std::make_unique<InsertNodeCommand>(m_store.knowledgeBase(), this, targetItem->record.id, placement,
                                                   kind, name, nowDayCount()),
               [&made](NodeCommand& command) { made = static_cast<InsertNodeCommand&>(command).record(); }));
    // `made` holds the record of the created node as reported by the command's first redo. If its
    // parent is not loaded, no index can be given and an invalid one is returned.
    TreeItem* parentItem = m_byId.value(made.parentId);
    if (!parentItem)
        return QModelIndex();
    // A loaded but unread parent is fetched, so the new node gets a row.
    if (!parentItem->fetched)
        fetchMore(indexOf(parentItem));
    return indexOfId(made.id);
}

void TreeModel::placeChild(TreeItem* parentItem, int row, const NodeRecord& record) {
    const QModelIndex parentIndex = indexOf(parentItem);
    // A node already loaded elsewhere is moved with its branch. Example for a move within one
    // parent: children A, B, C, D with D wanted at row 1 give fromRow 3; erasing gives A, B, C,
    // and inserting at 1 gives A, D, B, C.
    if (TreeItem* item = m_byId.value(record.id)) {
        TreeItem* from = item->parent;
        const int fromRow = item->row;
        // Rows before `row` are settled already, so an item of this parent lies after it.
        if (from && beginMoveRows(indexOf(from), fromRow, fromRow, parentIndex, row)) {
            std::unique_ptr<TreeItem> owned = std::move(from->children[size_t(fromRow)]);
            from->children.erase(from->children.begin() + fromRow);
            parentItem->children.insert(parentItem->children.begin() + row, std::move(owned));
            item->parent = parentItem;
            renumber(from);
            if (from != parentItem)
                renumber(parentItem);
            // The former parent may have lost its last child.
            from->record.hasChildren = !from->children.empty();
            endMoveRows();
            if (item->record.name != record.name || item->record.kind != record.kind) {
                item->record.name = record.name;
                item->record.kind = record.kind;
                const QModelIndex index = indexOf(item);
                emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
            }
            // These fields are not shown, so no dataChanged is sent for them.
            item->record.parentId = record.parentId;
            item->record.idx = record.idx;
            return;
        }
        if (from)
            removeItem(item);  // a move the view cannot take: read afresh below
    }
    beginInsertRows(parentIndex, row, row);
    auto child = std::make_unique<TreeItem>();
    child->record = record;
    child->parent = parentItem;
    m_byId.insert(record.id, child.get());
    parentItem->children.insert(parentItem->children.begin() + row, std::move(child));
    // Every row from the insertion point on has shifted by one.
    renumber(parentItem, size_t(row));
    parentItem->record.hasChildren = true;
    endInsertRows();
}

// Example: loaded A, B, C and stored A, C. Row 0 matches. At row 1, C moves up from row 2, giving
// A, C, B. The trim then removes B because the count is 2.
void TreeModel::childrenChanged(const QList<qint64>& parentIds) {
    // First every parent gets its listed children in place (an item that moved between two of
    // them keeps its branch), then each drops the rows left over behind them.
    QList<QPair<TreeItem*, int>> trims;
    for (qint64 parentId : parentIds) {
        TreeItem* parentItem = m_byId.value(parentId);
        if (!parentItem)
            continue;
        if (!parentItem->fetched) {
            // Not read yet: only whether it has children shows.
            const bool has = m_store.hasChildren(parentId).valueOr(parentItem->record.hasChildren);
            if (has != parentItem->record.hasChildren) {
                parentItem->record.hasChildren = has;
                const QModelIndex index = indexOf(parentItem);
                emit dataChanged(index, index);
            }
            continue;
        }
        auto records = m_store.children(parentId);
        if (!records) {
            emit errorOccurred(records.error());
            continue;
        }
        for (qsizetype row = 0; row < records->size(); ++row) {
            const NodeRecord& record = (*records)[row];
            if (size_t(row) < parentItem->children.size()) {
                TreeItem* there = parentItem->children[size_t(row)].get();
                if (there->record.id == record.id) {
                    if (there->record.name != record.name) {
                        there->record.name = record.name;
                        const QModelIndex index = indexOf(there);
                        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
                    }
                    // Idx is updated without a signal because it is not displayed.
                    there->record.idx = record.idx;
                    continue;
                }
            }
            placeChild(parentItem, int(row), record);
        }
        trims.append({parentItem, int(records->size())});
    }
    for (const auto& [parentItem, count] : trims) {
        // The parent itself may have been removed by a placeChild that could not move its branch.
        if (m_byId.value(parentItem->record.id) != parentItem)
            continue;  // gone with a branch that moved away
        while (parentItem->children.size() > size_t(count))
            removeItem(parentItem->children.back().get());
        const bool has = !parentItem->children.empty();
        if (has != parentItem->record.hasChildren) {
            parentItem->record.hasChildren = has;
            const QModelIndex index = indexOf(parentItem);
            emit dataChanged(index, index);
        }
    }
}

void TreeModel::nodesMoved(const QList<NodeMove>& moves) {
    // Passes each move on as a single nodeMoved signal.
    for (const NodeMove& move : moves)
        emit nodeMoved(move.id, move.newParentId, move.newPosition);
}

void TreeModel::commandFailed(const Error& error) {
    emit errorOccurred(error);
}

Status TreeModel::moveNodes(const QModelIndexList& nodes, const QModelIndex& target, Placement placement) {
    TreeItem* targetItem = itemOf(target);
    if (!targetItem)
        return makeError(InvalidArgument, QStringLiteral("No place to move the nodes to."));
    // Reading the target's children first means the command's changes reach a complete list.
    if (placement == Placement::FirstChild || placement == Placement::LastChild)
        ensureFetched(target);
    return run(std::make_unique<MoveNodeCommand>(m_store.knowledgeBase(), this, idsOf(nodes), targetItem->record.id,
                                                 placement));
}

Status TreeModel::moveUp(const QModelIndexList& nodes) {
    return run(
        std::make_unique<MoveNodeCommand>(m_store.knowledgeBase(), this, idsOf(nodes), MoveNodeCommand::Way::Up));
}

Status TreeModel::moveDown(const QModelIndexList& nodes) {
    return run(
        std::make_unique<MoveNodeCommand>(m_store.knowledgeBase(), this, idsOf(nodes), MoveNodeCommand::Way::Down));
}

// Walks the branch without recursion and removes every id in it from the lookup table; the items
// themselves are left alive.
void TreeModel::forget(TreeItem* item) {
    std::vector<TreeItem*> pending{item};
    while (!pending.empty()) {
        TreeItem* at = pending.back();
        pending.pop_back();
        m_byId.remove(at->record.id);
        for (auto& child : at->children)
            pending.push_back(child.get());
    }
}

// The item must have a parent, so the root item cannot be removed this way. The ids are forgotten
// and the row erased inside the remove block, and the branch is freed after it; `item` is dangling
// afterwards.
void TreeModel::removeItem(TreeItem* item) {
    TreeItem* parentItem = item->parent;
    const int row = item->row;
    beginRemoveRows(indexOf(parentItem), row, row);
    forget(item);
    std::unique_ptr<TreeItem> owned = std::move(parentItem->children[size_t(row)]);
    parentItem->children.erase(parentItem->children.begin() + row);
    renumber(parentItem, size_t(row));
    parentItem->record.hasChildren = !parentItem->children.empty();
    endRemoveRows();
    destroyBranch(std::move(owned));
}

Status TreeModel::deleteNodes(const QModelIndexList& nodes) {
    return run(std::make_unique<DeleteNodeCommand>(m_store.knowledgeBase(), this, idsOf(nodes)));
}

// A negative row means a drop onto `parent` itself. A row inside the list means above that row's
// item, and a row past the end means below the last item. Example: with three children, row 3
// gives child 2 with the Below position.
std::pair<QModelIndex, Placement> TreeModel::dropTarget(int row, const QModelIndex& parent) const {
    // Outside every item, or above or below the root item: the root item takes the nodes.
    if (!parent.isValid())
        return {rootIndex(), Placement::LastChild};
    if (row < 0)
        return {parent, dropPlacement(DropPosition::On, kindOf(parent))};
    const int count = rowCount(parent);
    // An empty parent takes the nodes as its last children.
    if (count == 0)
        return {parent, Placement::LastChild};
    if (row < count) {
        const QModelIndex above = index(row, 0, parent);
        return {above, dropPlacement(DropPosition::Above, kindOf(above))};
    }
    const QModelIndex below = index(count - 1, 0, parent);
    return {below, dropPlacement(DropPosition::Below, kindOf(below))};
}

Qt::DropActions TreeModel::supportedDragActions() const {
    // Node drags only move; copy is offered for drops because attachments may be copied.
    return Qt::MoveAction;
}

Qt::DropActions TreeModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList TreeModel::mimeTypes() const {
    return {NodeListMimeType, QString::fromLatin1(kAttachItemsMime)};
}

bool TreeModel::canDropAttachments(const QMimeData* data, const QModelIndex& index) const {
    // Only a document other than the root, while writable and with a drop callback set, can take
    // attachments, and only if the data holds at least one attachment id.
    if (!m_attachDrop || !isWritable() || !index.isValid() || isRoot(index) || kindOf(index) != NodeKind::Document)
        return false;
    const auto transfer = decodeTransfer(data);
    return transfer && !transfer->ids.isEmpty();
}

QMimeData* TreeModel::mimeData(const QModelIndexList& indexes) const {
    // The view hands the selection in the order it was made; the nodes move in display order.
    QModelIndexList ordered = indexes;
    sortInDisplayOrder(ordered);
    const QList<qint64> ids = idsOf(ordered);
    // A selection holding only the root item or invalid indexes starts no drag.
    if (ids.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The origin tag comes first, so decodeDrag can refuse foreign data before using the ids.
    out << dragOrigin(this) << ids;
    auto* data = new QMimeData;
    data->setData(NodeListMimeType, bytes);
    return data;
}

QList<qint64> TreeModel::decodeDrag(const QMimeData* data) const {
    if (!data || !data->hasFormat(NodeListMimeType))
        return {};
    QDataStream in(data->data(NodeListMimeType));
    QByteArray origin;
    QList<qint64> ids;
    in >> origin >> ids;
    // Data with a stream error or from another process or model yields no ids.
    if (in.status() != QDataStream::Ok || origin != dragOrigin(this))
        return {};
    return ids;
}

bool TreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent) const {
    if (data && data->hasFormat(QString::fromLatin1(kAttachItemsMime)))
        return (action == Qt::MoveAction || action == Qt::CopyAction) && row < 0 && canDropAttachments(data, parent);
    // Nodes can only be moved, only while writable and only while a root is loaded.
    if (action != Qt::MoveAction || !isWritable() || !m_root)
        return false;
    const QList<qint64> ids = decodeDrag(data);
    if (ids.isEmpty())
        return false;
    // Never into the branch of a dragged node; the loaded items know their ancestors.
    const auto [target, placement] = dropTarget(row, parent);
    const bool nextTo = placement == Placement::Before || placement == Placement::After;
    // Walks from the target up to the top. Example: when folder 7 is dragged, a drop after 7
    // itself is allowed because the target is skipped, but a drop into 7 or onto any node below it
    // is refused.
    for (const TreeItem* at = itemOf(target); at; at = at->parent) {
        if (nextTo && at == itemOf(target))
            continue;  // beside a node is not inside it
        if (ids.contains(at->record.id) && at != m_root.get())
            return false;
    }
    return true;
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                             const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (data->hasFormat(QString::fromLatin1(kAttachItemsMime))) {
        // The panel made the change; nothing is left for the dragging view to remove.
        m_attachDrop(data, idOf(parent), action == Qt::CopyAction);
        // False tells the view there is nothing left for it to remove.
        return false;
    }
    QModelIndexList nodes;
    // Ids whose nodes are no longer loaded are left out of the move.
    for (qint64 id : decodeDrag(data))
        if (QModelIndex index = indexOfId(id); index.isValid())
            nodes.append(index);
    const auto [target, placement] = dropTarget(row, parent);
    if (Status moved = moveNodes(nodes, target, placement); !moved) {
        // Errors from the move are reported by signal; the drop still returns false.
        emit errorOccurred(moved.error());
        return false;
    }
    // The nodes are moved already; nothing is left for the view to remove.
    return false;
}

}  // namespace kv
