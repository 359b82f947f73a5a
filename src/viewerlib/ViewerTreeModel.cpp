/*
 * Presents the node tree to a view as a single column that is built lazily. reset() makes one root
 * item, and each item's children are read from the NodeStore only when the view calls fetchMore on
 * it. Every level read is kept as owned Item objects. Each model index carries a raw pointer to
 * its Item, which index(), parent() and data() work from, so every index becomes invalid at the
 * next reset(). Until a level is read, hasChildren answers from the row's stored flag; afterwards
 * it answers from the children actually read.
 */
#include "viewerlib/ViewerTreeModel.h"

#include "tree/NodeStore.h"
#include "tree/TreeIcons.h"

namespace kv::viewerlib {

// One shown node. Its children are owned here, and parent is a plain pointer back to the owner
// (null for the root item). row is the position in the parent's children, which parent() uses to
// rebuild the parent's index.
struct ViewerTreeModel::Item {
    NodeRecord record;
    Item* parent = nullptr;
    int row = 0;
    // Set once a level has been read, whatever the read gave, so each level is read at most once
    // per reset.
    bool fetched = false;
    std::vector<std::unique_ptr<Item>> children;
};

ViewerTreeModel::ViewerTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
ViewerTreeModel::~ViewerTreeModel() = default;

void ViewerTreeModel::reset(NodeStore* store, qint64 rootId, const QString& title) {
    beginResetModel();
    m_store = store;
    // All old Items, and with them every index that points at them, go between the begin and end
    // of the reset.
    m_root.reset();
    if (store) {
        m_root = std::make_unique<Item>();
        m_root->record.id = rootId;
        m_root->record.kind = NodeKind::Root;
        m_root->record.name = title;
        // A failing read counts as no children, so the root then shows no expand button.
        m_root->record.hasChildren = store->hasChildren(rootId).valueOr(false);
    }
    endResetModel();
}

QModelIndex ViewerTreeModel::rootIndex() const {
    return m_root ? createIndex(0, 0, m_root.get()) : QModelIndex();
}

ViewerTreeModel::Item* ViewerTreeModel::itemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : nullptr;
}

qint64 ViewerTreeModel::idOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<Item*>(index.internalPointer())->record.id : -1;
}

NodeKind ViewerTreeModel::kindOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<Item*>(index.internalPointer())->record.kind : NodeKind::Root;
}

QModelIndex ViewerTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && m_root ? rootIndex() : QModelIndex();
    Item* item = itemOf(parent);
    if (row >= int(item->children.size()))
        return {};
    return createIndex(row, 0, item->children[size_t(row)].get());
}

QModelIndex ViewerTreeModel::parent(const QModelIndex& child) const {
    Item* item = itemOf(child);
    if (!item || !item->parent)
        return {};
    // The root item has no parent, so its index gets an invalid parent; the root item's own row is
    // 0.
    return createIndex(item->parent->row, 0, item->parent);
}

int ViewerTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return m_root ? 1 : 0;
    return int(itemOf(parent)->children.size());
}

int ViewerTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool ViewerTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return m_root != nullptr;
    Item* item = itemOf(parent);
    // Before the level is read, the stored flag decides the expand button; afterwards only the
    // rows actually read count.
    return item->fetched ? !item->children.empty() : item->record.hasChildren;
}

bool ViewerTreeModel::canFetchMore(const QModelIndex& parent) const {
    Item* item = itemOf(parent);
    return item && !item->fetched && item->record.hasChildren && m_store;
}

void ViewerTreeModel::fetchMore(const QModelIndex& parent) {
    Item* item = itemOf(parent);
    if (!item || item->fetched || !m_store)
        return;
    // Marked before the read, so a failed or empty read is not tried again.
    item->fetched = true;
    auto rows = m_store->children(item->record.id);
    if (!rows || rows->isEmpty()) {
        // Nothing (more) to show: the expand button goes.
        emit dataChanged(parent, parent);
        return;
    }
    // The item had no children before, so the new rows are exactly 0 to n-1. For example, three
    // records give rows 0 to 2 with row fields 0, 1 and 2.
    beginInsertRows(parent, 0, int(rows->size()) - 1);
    for (const NodeRecord& record : *rows) {
        auto child = std::make_unique<Item>();
        child->record = record;
        child->parent = item;
        child->row = int(item->children.size());
        item->children.push_back(std::move(child));
    }
    endInsertRows();
}

QVariant ViewerTreeModel::data(const QModelIndex& index, int role) const {
    Item* item = itemOf(index);
    if (!item)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return item->record.name;
        case Qt::DecorationRole:
            // The open form of the icon appears only once the level has been read and is not
            // empty.
            return treeicons::forNode(item->record.kind, item->fetched && !item->children.empty());
        case IdRole:
            return item->record.id;
        case KindRole:
            return int(item->record.kind);
        case StoredExpandedRole:
            // The expanded flag as stored in the file; the model never writes it back.
            return item->record.expanded;
        default:
            return {};
    }
}

Qt::ItemFlags ViewerTreeModel::flags(const QModelIndex& index) const {
    Item* item = itemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    // The root item stands for the first level: it is shown, never chosen by the user.
    if (item->record.kind == NodeKind::Root)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kv::viewerlib
