/*
 * Gives the tree's in-place title editor a length limit: the default editor is created as usual,
 * and when it is a line edit, its maximum length becomes MaxNodeTitleLength.
 */
#include "tree/TreeTitleDelegate.h"

#include "tree/NodeRecord.h"

#include <QLineEdit>

namespace kv {

QWidget* TreeTitleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(MaxNodeTitleLength);
    return editor;
}

}  // namespace kv
