#pragma once
// The viewer's tree: one root item standing for the first level (its ID and caption given by the
// host), below it the NODE rows in display order, each level read the first time it is needed.
// Read-only: nothing here writes, not even the expanded state.

#include "tree/NodeRecord.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace kv {
class NodeStore;
}

namespace kv::viewerlib {

class ViewerTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, StoredExpandedRole };

    explicit ViewerTreeModel(QObject* parent = nullptr);
    ~ViewerTreeModel() override;

    // Shows the root item for `rootId` titled `title`; nullptr store empties the model.
    void reset(NodeStore* store, qint64 rootId, const QString& title);
    QModelIndex rootIndex() const;
    static qint64 idOf(const QModelIndex& index);
    static NodeKind kindOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    struct Item;

private:
    Item* itemOf(const QModelIndex& index) const;

    NodeStore* m_store = nullptr;
    std::unique_ptr<Item> m_root;
};

}  // namespace kv::viewerlib
