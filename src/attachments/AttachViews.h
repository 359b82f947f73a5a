#pragma once
// The two views of the attachment list (icons and list styles; details) and the folder tree,
// each handing the start of a drag to the panel, which offers the items as files.

#include <QListView>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace kv {

using DragStarter = std::function<void(Qt::DropActions actions)>;

// Items take the whole cell of the view's grid (all items one size, so that 10,000 of them lay
// out at once), not the size of whichever item comes first.
class AttachIconView : public QListView {
    Q_OBJECT
public:
    explicit AttachIconView(QWidget* parent = nullptr);
    void setDragStarter(DragStarter starter) { m_starter = std::move(starter); }

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    DragStarter m_starter;
};

class AttachDetailsView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void setDragStarter(DragStarter starter) { m_starter = std::move(starter); }

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    DragStarter m_starter;
};

class AttachFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    void setDragStarter(DragStarter starter) { m_starter = std::move(starter); }

protected:
    void startDrag(Qt::DropActions actions) override;
    // A click on empty space clears the focus and the selection.
    void mousePressEvent(QMouseEvent* event) override;

private:
    DragStarter m_starter;
};

}  // namespace kv
