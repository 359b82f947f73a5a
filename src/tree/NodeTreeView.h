#pragma once
// The tree control of the note tree: a QTreeView that can end an in-place edit on request and
// tells whether a plain mouse press (one that replaces the selection) is under way. Besides its
// own nodes it takes attachment rows dragged from the attachment panel onto a note (moved, or
// copied with Ctrl); the model decides where they may go. During such a drag the view scrolls
// near its edges and opens a folder the pointer rests on, as it does for its own nodes.

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTreeView>

namespace kv {

class NodeTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

    // Commits and closes the in-place editor, if one is open.
    void finishEditing();
    bool isPlainPressActive() const { return m_plainPress; }
    bool isEditing() const { return state() == EditingState; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool isAttachmentDrag(const QDropEvent* event) const;
    // Accepts the drag with its action (copy with Ctrl, else move) where the model allows it.
    bool acceptAttachments(QDragMoveEvent* event);

    void setAttachTarget(const QModelIndex& index);
    // Starts or stops scrolling and the timer that opens the hovered node.
    void followAttachmentDrag(const QPoint& position);
    void stopFollowing();
    int scrollStepAt(const QPoint& position) const;

    bool m_plainPress = false;
    QPersistentModelIndex m_attachTarget;  // the note that would take the dragged attachments
    QPersistentModelIndex m_hovered;       // opened when the pointer rests on it
    QPoint m_dragPosition;
    QBasicTimer m_expandTimer;
    QBasicTimer m_scrollTimer;
};

}  // namespace kv
