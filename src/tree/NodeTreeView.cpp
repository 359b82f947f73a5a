#include "tree/NodeTreeView.h"

#include "attachments/AttachTransfer.h"
#include "tree/TreeModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace kv {

void NodeTreeView::finishEditing() {
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void NodeTreeView::mousePressEvent(QMouseEvent* event) {
    // The view moves the focus before it replaces the selection; while a plain click does both,
    // the focus rules must not judge the old selection.
    m_plainPress = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    QTreeView::mousePressEvent(event);
    m_plainPress = false;
}

bool NodeTreeView::isAttachmentDrag(const QDropEvent* event) const {
    return event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(kAttachItemsMime));
}

bool NodeTreeView::acceptAttachments(QDragMoveEvent* event) {
    auto* tree = qobject_cast<TreeModel*>(model());
    const QModelIndex index = indexAt(event->position().toPoint());
    const Qt::DropAction action = (event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    if (!tree || !(event->possibleActions() & action) || !tree->canDropAttachments(event->mimeData(), index)) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept(visualRect(index));
    return true;
}

void NodeTreeView::dragEnterEvent(QDragEnterEvent* event) {
    // The base view takes only its own nodes in this mode; attachment rows are judged here.
    if (!isAttachmentDrag(event)) {
        QTreeView::dragEnterEvent(event);
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void NodeTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!isAttachmentDrag(event)) {
        QTreeView::dragMoveEvent(event);
        return;
    }
    acceptAttachments(event);
}

void NodeTreeView::dropEvent(QDropEvent* event) {
    if (!isAttachmentDrag(event)) {
        QTreeView::dropEvent(event);
        return;
    }
    auto* tree = qobject_cast<TreeModel*>(model());
    const QModelIndex index = indexAt(event->position().toPoint());
    const Qt::DropAction action = (event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    if (!tree || !tree->canDropMimeData(event->mimeData(), action, -1, 0, index)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    tree->dropMimeData(event->mimeData(), action, -1, 0, index);
}

}  // namespace kv
