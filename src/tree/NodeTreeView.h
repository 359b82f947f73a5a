#pragma once
// The tree control of the note tree: a QTreeView that can end an in-place edit on request and
// tells whether a plain mouse press (one that replaces the selection) is under way.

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

private:
    bool m_plainPress = false;
};

}  // namespace kv
