/*
 * Extends the tree view so that attachment rows dragged from elsewhere can be dropped on a note,
 * while drags of the tree's own nodes go to the base class unchanged. An attachment drag is
 * recognised by its mime format. Entering is accepted at once. Each move records the pointer,
 * starts or stops the expand and scroll timers and asks the model whether the note under the
 * pointer takes the rows; the accepted note is then framed in paintEvent. Both timers end up in
 * timerEvent, which reads the hovered index and the last pointer position kept by the move
 * handler. Leaving or dropping clears the frame and stops the timers, and the drop is handed to
 * the model's canDropMimeData and dropMimeData.
 */
#include "tree/NodeTreeView.h"

#include "attachments/AttachTransfer.h"
#include "tree/TreeModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>

namespace kv {
namespace {

// How long, in milliseconds, the pointer must rest on a closed node that has children before the
// node opens.
constexpr int kExpandDelayMs = 700;
// Milliseconds between two scroll steps while the pointer stays near the top or bottom edge.
constexpr int kScrollIntervalMs = 50;

}  // namespace

// Does nothing outside EditingState. commitData runs before closeEditor so that the typed text
// reaches the model before the editor is gone.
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
    // The flag is true only while the base handler runs, so it reads true only in code reached
    // from inside that call.
    m_plainPress = false;
}

bool NodeTreeView::isAttachmentDrag(const QDropEvent* event) const {
    // A drag without mime data is not an attachment drag.
    return event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(kAttachItemsMime));
}

bool NodeTreeView::acceptAttachments(QDragMoveEvent* event) {
    auto* tree = qobject_cast<TreeModel*>(model());
    const QModelIndex index = indexAt(event->position().toPoint());
    // Ctrl makes a copy; otherwise the rows are moved.
    const Qt::DropAction action = (event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    // The drag is refused when the model is not a TreeModel, when the source does not offer the
    // chosen action, or when the model refuses the note. The frame is cleared in each of these
    // cases.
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
    // Entering is accepted anywhere; whether the place under the pointer takes the rows is decided
    // on each move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void NodeTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!isAttachmentDrag(event)) {
        QTreeView::dragMoveEvent(event);
        return;
    }
    // The pointer is followed before the place is judged, so scrolling and opening also work over
    // rows that refuse the drop.
    followAttachmentDrag(event->position().toPoint());
    acceptAttachments(event);
}

void NodeTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    setAttachTarget({});
    stopFollowing();
    QTreeView::dragLeaveEvent(event);
}

int NodeTreeView::scrollStepAt(const QPoint& position) const {
    // The margin is at least 8 pixels. Example: with a margin of 16 and a viewport 300 high, y
    // below 16 gives -1 (up), y above 284 gives 1 (down), and anything between gives 0.
    const int margin = qMax(8, autoScrollMargin());
    if (position.y() < margin)
        return -1;
    if (position.y() > viewport()->height() - margin)
        return 1;
    return 0;
}

void NodeTreeView::followAttachmentDrag(const QPoint& position) {
    m_dragPosition = position;
    const QModelIndex index = indexAt(position);
    // The expand timer restarts only when the pointer reaches a different node, so moves within
    // one row do not postpone the opening.
    if (index != m_hovered) {
        m_hovered = index;
        m_expandTimer.stop();
        if (index.isValid() && !isExpanded(index) && model()->hasChildren(index))
            m_expandTimer.start(kExpandDelayMs, this);
    }
    if (scrollStepAt(position) != 0) {
        // A running scroll timer is left alone, so a stream of move events does not keep delaying
        // the next step.
        if (!m_scrollTimer.isActive())
            m_scrollTimer.start(kScrollIntervalMs, this);
    } else {
        m_scrollTimer.stop();
    }
}

void NodeTreeView::stopFollowing() {
    m_expandTimer.stop();
    m_scrollTimer.stop();
    // Forgetting the hovered node makes the next drag start the expand timer even over the same
    // node.
    m_hovered = QPersistentModelIndex();
}

void NodeTreeView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_expandTimer.timerId()) {
        m_expandTimer.stop();
        // The persistent index turns invalid if its row went away while the timer ran.
        if (m_hovered.isValid())
            expand(m_hovered);
        return;
    }
    if (event->timerId() == m_scrollTimer.timerId()) {
        // Timer events carry no position, so the last one recorded by the move handler is used.
        // Scrolling stops once that position is out of the margins.
        const int step = scrollStepAt(m_dragPosition);
        if (step == 0) {
            m_scrollTimer.stop();
            return;
        }
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + step * bar->singleStep());
        return;
    }
    // Any other timer belongs to the base view.
    QTreeView::timerEvent(event);
}

void NodeTreeView::setAttachTarget(const QModelIndex& index) {
    // Returns early when the target is unchanged, to avoid repaints. Otherwise only the old and
    // new rows are repainted, not the whole viewport.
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
    // The pen was built from the colour before the alpha changed, so only the fill is translucent.
    frame.setAlpha(60);
    painter.setBrush(frame);
    // Shrunk by one pixel on each side so that the 2-pixel pen stays inside the row.
    painter.drawRect(visualRect(m_attachTarget).adjusted(1, 1, -1, -1));
}

void NodeTreeView::dropEvent(QDropEvent* event) {
    if (!isAttachmentDrag(event)) {
        QTreeView::dropEvent(event);
        return;
    }
    setAttachTarget({});
    stopFollowing();
    auto* tree = qobject_cast<TreeModel*>(model());
    const QModelIndex index = indexAt(event->position().toPoint());
    const Qt::DropAction action = (event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    // A row of -1 means a drop onto the node itself, which is the only form the model accepts for
    // attachments.
    if (!tree || !tree->canDropMimeData(event->mimeData(), action, -1, 0, index)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    // The event is accepted before the model acts, and the return value of dropMimeData is not
    // used.
    tree->dropMimeData(event->mimeData(), action, -1, 0, index);
}

}  // namespace kv
