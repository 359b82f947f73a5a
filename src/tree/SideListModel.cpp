/*
 * A flat list model whose rows are a given list of node records, replaced whole by setNodes
 * through a model reset. Rows have no children. data answers the display, icon, id and kind roles
 * with TreeModel's role numbers, so code written for the tree can read these rows the same way.
 */
#include "tree/SideListModel.h"

#include "tree/TreeIcons.h"
#include "tree/TreeModel.h"

namespace kv {

void SideListModel::setNodes(QList<NodeRecord> nodes) {
    beginResetModel();
    m_nodes = std::move(nodes);
    endResetModel();
}

qint64 SideListModel::idAt(int row) const {
    // A row out of range gives RootNodeId instead of failing.
    return row >= 0 && row < m_nodes.size() ? m_nodes[row].id : RootNodeId;
}

int SideListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_nodes.size());
}

QVariant SideListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_nodes.size())
        return {};
    const NodeRecord& node = m_nodes[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return node.name;
        case Qt::DecorationRole:
            // Folders here always get the closed image.
            return treeicons::forNode(node.kind, false);
        case TreeModel::IdRole:
            return node.id;
        case TreeModel::KindRole:
            return int(node.kind);
        default:
            return {};
    }
}

}  // namespace kv
