#include "tree/NodeTreeView.h"

#include "attachments/AttachTransfer.h"
#include "tree/TreeModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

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
        setAttachTarget({});
        event->ignore();
        return false;
    }
    setAttachTarget(index);
    event->setDropAction(action);
    event->accept();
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

void NodeTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    setAttachTarget({});
    QTreeView::dragLeaveEvent(event);
}

void NodeTreeView::setAttachTarget(const QModelIndex& index) {
    if (index == m_attachTarget)
        return;
    if (m_attachTarget.isValid())
        viewport()->update(visualRect(m_attachTarget));
    m_attachTarget = index;
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void NodeTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!m_attachTarget.isValid())
        return;
    // The base view marks only drops of its own nodes; the note taking attachments gets a frame.
    QPainter painter(viewport());
    QColor frame = palette().color(QPalette::Highlight);
    painter.setPen(QPen(frame, 2));
    frame.setAlpha(60);
    painter.setBrush(frame);
    painter.drawRect(visualRect(m_attachTarget).adjusted(1, 1, -1, -1));
}

void NodeTreeView::dropEvent(QDropEvent* event) {
    if (!isAttachmentDrag(event)) {
        QTreeView::dropEvent(event);
        return;
    }
    setAttachTarget({});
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
