/*
 * Views of the attachment panel. Each one replaces Qt's own drag start with the panel's starter
 * callback, the icon view sizes every item from its grid, and the folder tree treats a click on
 * empty space as deselecting.
 */
#include "attachments/AttachViews.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace kv {
namespace {

class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize grid = m_view->gridSize();
        // Each item is the grid cell less 4 pixels in each direction, e.g. a 100x80 grid gives
        // 96x76.
        if (grid.isValid())
            return grid - QSize(kCellGap, kCellGap);
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    static constexpr int kCellGap = 4;
    QListView* m_view;
};

}  // namespace

AttachIconView::AttachIconView(QWidget* parent) : QListView(parent) {
    setItemDelegate(new GridCellDelegate(this));
}

void AttachIconView::startDrag(Qt::DropActions actions) {
    // Without a starter no drag begins; the base class drag is never used.
    if (m_starter)
        m_starter(actions);
}

void AttachDetailsView::startDrag(Qt::DropActions actions) {
    if (m_starter)
        m_starter(actions);
}

void AttachFolderTree::startDrag(Qt::DropActions actions) {
    if (m_starter)
        m_starter(actions);
}

void AttachFolderTree::mousePressEvent(QMouseEvent* event) {
    if (!itemAt(event->position().toPoint())) {
        clearSelection();
        setCurrentItem(nullptr);
    }
    QTreeWidget::mousePressEvent(event);
}

}  // namespace kv
