#pragma once
// The in-place editor of node titles: a line edit that takes no more than a title can hold.

#include <QStyledItemDelegate>

namespace kv {

class TreeTitleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kv
