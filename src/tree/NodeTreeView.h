#pragma once
// The tree control of the note tree: a QTreeView that can end an in-place edit on request and
// tells whether a plain mouse press (one that replaces the selection) is under way. Besides its
// own nodes it takes attachment rows dragged from the attachment panel onto a note (moved, or
// copied with Ctrl); the model decides where they may go.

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
    void dropEvent(QDropEvent* event) override;

private:
    bool isAttachmentDrag(const QDropEvent* event) const;
    // Accepts the drag with its action (copy with Ctrl, else move) where the model allows it.
    bool acceptAttachments(QDragMoveEvent* event);

    bool m_plainPress = false;
};

}  // namespace kv
