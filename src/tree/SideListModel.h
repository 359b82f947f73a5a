#pragma once
// The side list below the tree: the direct children of the focused folder or root item, in
// display order, with the tree's texts and images.

#include "tree/NodeRecord.h"

#include <QAbstractListModel>

namespace kv {

class SideListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setNodes(QList<NodeRecord> nodes);
    void clear() { setNodes({}); }
    qint64 idAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<NodeRecord> m_nodes;
};

}  // namespace kv
