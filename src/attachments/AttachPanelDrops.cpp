// Drags out of the attachment panel and drops into it. Inside the panel a drag moves rows;
// files from other programs are attached; rows dragged to another program arrive as files,
// written only when it takes them. Rows dropped on a note of the note tree go to that note.

#include "attachments/AttachListModel.h"
#include "attachments/AttachPanel.h"
#include "attachments/AttachTempFiles.h"
#include "attachments/AttachTransfer.h"
#include "attachments/AttachViews.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTreeWidget>

namespace kv {

// The offered actions are ignored; the selection is dragged.
void AttachForm::startListDrag(Qt::DropActions) {
    runDrag(selectedIds());
}

// The root node stands for the note and is never dragged.
void AttachForm::startTreeDrag(Qt::DropActions) {
    QTreeWidgetItem* node = m_tree->currentItem();
    if (node && node->parent())
        runDrag({treeFolderOf(node)});
}

// The transfer is never marked cut: whoever receives it decides between move and copy. A pixmap is
// set only for a single id that has a row in the list.
void AttachForm::runDrag(const QList<AttachId>& ids) {
    if (ids.isEmpty() || m_note == 0)
        return;
    AttachTransfer transfer{m_kb.path(), m_note, false, ids};
    auto* data = new AttachMimeData(transfer, [this, ids] { return extractForTransfer(ids, true); });
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (ids.size() == 1) {
        const int row = m_model->rowOf(ids.first());
        if (row >= 0)
            drag->setPixmap(m_model->data(m_model->index(row, 0), Qt::DecorationRole).value<QIcon>().pixmap(32, 32));
    }
    // Other programs copy; inside the panel the drop moves (decided on drop).
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// A copy goes to the top level (folder 0) of the target note, with a progress window that closes
// at the end of its block. A move goes from the source note through moveToNote. Returns true only
// when it succeeded and something arrived.
bool AttachForm::dropOnNote(const QMimeData* data, AttachId note, bool copy) {
    const auto transfer = decodeTransfer(data);
    if (!transfer || transfer->knowledgeBase != m_kb.path() || note == 0 || !m_kb.isOpen() || m_kb.isReadOnly() ||
        !m_dropsAllowed)
        return false;
    ImportResult result;
    if (copy) {
        auto progress = progressFor(i18n::text("editor.paste"));
        m_store.setProgress(progress.get());
        result = m_edits.copy(transfer->ids, note, 0);
        m_store.setProgress(nullptr);
    } else {
        result = m_edits.moveToNote(transfer->note, transfer->ids, note);
    }
    report(result.status);
    if (m_note != 0 && (m_note == note || m_note == transfer->note))
        reloadNote();  // rows left the shown note or arrived in it
    if (!result.ids.isEmpty())
        emit attachmentsChanged();
    return result.status.ok() && !result.ids.isEmpty();
}

// Accepts rows of this file, or data offering disk paths. In the tree, the node under the cursor
// (else the current node) is the target; rows of the shown note cannot drop on the current node,
// where they already are. In the list, a folder row is the target unless it is among the dragged
// rows, so folder A dropped on A is refused.
AttachId AttachForm::dropTarget(QObject* viewport, const QPoint& position, const QMimeData* data, bool* allowed) {
    *allowed = false;
    if (!m_dropsAllowed || m_readOnly || m_note == 0 || !m_kb.isOpen())
        return 0;
    const auto transfer = decodeTransfer(data);
    const bool internal = transfer && transfer->knowledgeBase == m_kb.path() && transfer->note == m_note;
    if (!internal && !(transfer && transfer->knowledgeBase == m_kb.path()) && offeredPaths(data).isEmpty())
        return 0;
    if (viewport == m_tree->viewport()) {
        QTreeWidgetItem* node = m_tree->itemAt(position);
        if (!node)
            node = m_tree->currentItem();
        if (!node)
            return 0;
        const AttachId folder = treeFolderOf(node);
        if (internal && node == m_tree->currentItem())
            return 0;
        *allowed = true;
        return folder;
    }
    const QModelIndex index = currentView()->indexAt(position);
    if (index.isValid() && m_model->item(index.row()).rec.isFolder()) {
        const AttachItem& item = m_model->item(index.row());
        if (internal && selectedIds().contains(item.id))
            return 0;
        *allowed = true;
        return item.id;
    }
    // File rows and empty space stand for the current folder, for drops from outside only.
    if (internal)
        return 0;
    *allowed = true;
    return m_folder;
}

// The previous mark is cleared first, so at most one node or row is marked; -1 means no drop row
// in the model.
void AttachForm::setDropHighlight(QObject* viewport, const QPoint& position, bool on) {
    if (m_highlightedNode) {
        m_highlightedNode->setBackground(0, QBrush());
        m_highlightedNode = nullptr;
    }
    m_model->setDropRow(-1);
    if (!on)
        return;
    if (viewport == m_tree->viewport()) {
        if (QTreeWidgetItem* node = m_tree->itemAt(position)) {
            m_highlightedNode = node;
            node->setBackground(0, QColor(51, 153, 255, 90));
        }
        return;
    }
    const QModelIndex index = currentView()->indexAt(position);
    if (index.isValid() && m_model->item(index.row()).rec.isFolder())
        m_model->setDropRow(index.row());
}

// Handles drags for the three viewports and Return for the two list views. Drag events are
// consumed (true), so the views' own drag handling never runs. Each DragMove finds the target
// again and moves the mark with it.
bool AttachForm::eventFilter(QObject* watched, QEvent* event) {
    const bool isViewport =
        watched == m_tree->viewport() || watched == m_iconView->viewport() || watched == m_detailsView->viewport();
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            if (!isViewport)
                break;
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QPoint at = drag->position().toPoint();
            bool allowed = false;
            dropTarget(watched, at, drag->mimeData(), &allowed);
            setDropHighlight(watched, at, allowed);
            if (allowed) {
                const auto transfer = decodeTransfer(drag->mimeData());
                // Rows of this file are shown as a move and disk files as a copy; acceptTransfer
                // decides what really happens.
                drag->setDropAction(transfer ? Qt::MoveAction : Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            if (!isViewport)
                break;
            setDropHighlight(watched, {}, false);
            return true;
        case QEvent::Drop: {
            if (!isViewport)
                break;
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint at = drop->position().toPoint();
            bool allowed = false;
            const AttachId target = dropTarget(watched, at, drop->mimeData(), &allowed);
            setDropHighlight(watched, at, false);
            if (!allowed) {
                drop->ignore();
                return true;
            }
            const auto transfer = decodeTransfer(drop->mimeData());
            // Rows of this note move; rows of another note of the file are copied.
            const bool move = transfer && transfer->note == m_note;
            drop->setDropAction(transfer ? Qt::MoveAction : Qt::CopyAction);
            drop->accept();
            acceptTransfer(drop->mimeData(), target, move);
            // The selection is cleared so that dropped rows do not stay selected in the list.
            currentView()->clearSelection();
            return true;
        }
        case QEvent::KeyPress: {
            if (watched != m_iconView && watched != m_detailsView)
                break;
            auto* key = static_cast<QKeyEvent*>(event);
            const QAbstractItemView* view = currentView();
            // The name editor lets Return travel on to its view after queueing the commit: only
            // a Return typed on the list itself opens the item.
            if (!view->hasFocus())
                break;
            // Return or Enter with any modifier passes on to the view's own handling.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                activate(view->currentIndex());
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kv
