#include "attachments/AttachViews.h"

#include <QMouseEvent>

namespace kv {

void AttachIconView::startDrag(Qt::DropActions actions) {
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
