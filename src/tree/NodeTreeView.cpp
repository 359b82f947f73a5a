#include "tree/NodeTreeView.h"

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

}  // namespace kv
