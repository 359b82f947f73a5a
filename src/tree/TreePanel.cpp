/*
 * Hosts the note tree and, below it in a vertical splitter, a side list that shows the children of
 * a focused folder or of the root item. The view's current and selection changes go through
 * onCurrentChanged and onSelectionChanged into focusChanged, which emits noteSelected or
 * noNoteSelected and the status text, and refills the side list. Commands go through startCommand,
 * which needs an open, loaded and writable knowledge base, then call the TreeModel and pass any
 * failure to report. Stored expanded flags are applied as rows arrive, through a queue worked down
 * in one loop. afterOpen and ReloadTree load the tree, beforeClose and ClearTree empty it, and
 * setPrompts can replace the built-in menus and message boxes.
 */
#include "tree/TreePanel.h"

#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeTreeView.h"
#include "tree/SideListModel.h"
#include "tree/TreeModel.h"
#include "tree/TreeTitleDelegate.h"

#include <QAction>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {
namespace {

using i18n::own;

// Gives the menu caption for each of the four placements; a value outside them, such as one cast
// from a stray int, gets an empty caption.
QString placementCaption(Placement placement) {
    switch (placement) {
        case Placement::Before:
            return own(i18n::OwnText::InsertBefore);
        case Placement::After:
            return own(i18n::OwnText::InsertAfter);
        case Placement::FirstChild:
            return own(i18n::OwnText::InsertFirstChild);
        case Placement::LastChild:
            return own(i18n::OwnText::InsertLastChild);
    }
    return {};
}

// Caption and "short|long" hint: the short part is the tool tip, the long one the status tip.
void setTexts(QAction* action, const QString& caption, const QString& description) {
    // The tool tip is the caption passed through i18n::asTitle, and the status tip is the
    // description exactly as given.
    action->setText(caption);
    action->setToolTip(i18n::asTitle(caption));
    action->setStatusTip(description);
}

}  // namespace

TreePanel::TreePanel(KnowledgeBase& kb, QWidget* parent) : QWidget(parent), m_kb(kb), m_store(kb) {
    // The model keeps a reference to m_store, so it must be gone before m_store is; the destructor
    // deletes it explicitly for that reason.
    m_model = new TreeModel(m_store, this);
    m_sideModel = new SideListModel(this);

    m_view = new NodeTreeView(this);
    m_view->setObjectName(QStringLiteral("TreeView"));
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setRootIsDecorated(false);  // the root item has no button: it cannot be collapsed
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->setItemDelegate(new TreeTitleDelegate(m_view));
    // Drops are limited to this view, but starting a drag stays off until updateActions enables it
    // for a selection that excludes the root.
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDropIndicatorShown(true);
    m_view->setAutoExpandDelay(700);  // a folder the pointer rests on during a drag opens
    m_view->setUniformRowHeights(true);

    m_sideList = new QListView(this);
    m_sideList->setObjectName(QStringLiteral("SideList"));
    m_sideList->setModel(m_sideModel);
    m_sideList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_view);
    splitter->addWidget(m_sideList);
    // With stretch factors 3 and 1, the tree gets three quarters of any extra height and the side
    // list one quarter.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TreePanel::onCurrentChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TreePanel::onSelectionChanged);
    // The model records the expansion on the item and, while the file is writable, in the stored
    // flag, so it is restored on the next load.
    connect(m_view, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_model->setViewExpanded(index, true); });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        // Collapsing the root is undone at once, and setViewExpanded is never called for it, so
        // nothing about the root is stored.
        if (m_model->isRoot(index)) {
            m_view->expand(index);  // the root item stays open
            return;
        }
        m_model->setViewExpanded(index, false);
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TreePanel::onRowsInserted);
    connect(m_model, &TreeModel::errorOccurred, this, [this](const Error& error) { report(error); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Only an edit-role change counts as a rename; other dataChanged signals, such as
                // role updates from expansion, do not emit treeChanged.
                if (roles.contains(Qt::EditRole))
                    emit treeChanged();  // a rename
            });
    connect(m_model, &TreeModel::nodeMoved, this, [this](qint64 id, qint64 newParentId, int newPosition) {
        m_view->expand(m_model->indexOfId(newParentId));  // the moved node stays in sight
        emit nodeMoved(id, newParentId, newPosition);
        emit treeChanged();
    });
    connect(m_sideList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                // The side list is refilled by the focus change; leave its signal first.
                const qint64 id = m_sideModel->idAt(current.row());
                // The id is captured by value because the row it came from may be gone once
                // GoToNode refills the side list.
                QTimer::singleShot(0, this, [this, id] { GoToNode(id); });
            });

    // The actions must exist before updateActions runs, because it enables and disables them.
    createActions();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &TreePanel::retranslate);
    updateActions();
}

TreePanel::~TreePanel() {
    // The models refer to m_store, which dies before the child widgets would: end the views and
    // models first, without their signals reaching this half-destroyed pane.
    m_view->selectionModel()->disconnect(this);
    m_sideList->selectionModel()->disconnect(this);
    m_view->disconnect(this);
    m_model->disconnect(this);
    delete m_view;
    delete m_sideList;
    delete m_model;
    delete m_sideModel;
}

void TreePanel::setUndoStack(QUndoStack* stack) {
    m_model->setUndoStack(stack);
}

// Each prompt is replaced only when the new one is set. An empty member keeps the earlier prompt,
// so this call cannot restore a built-in default.
void TreePanel::setPrompts(const TreePanelPrompts& prompts) {
    if (prompts.askPlacement)
        m_prompts.askPlacement = prompts.askPlacement;
    if (prompts.confirmDelete)
        m_prompts.confirmDelete = prompts.confirmDelete;
    if (prompts.makeWritable)
        m_prompts.makeWritable = prompts.makeWritable;
    if (prompts.showError)
        m_prompts.showError = prompts.showError;
}

void TreePanel::createActions() {
    m_newFolder = new QAction(this);
    m_newFolder->setObjectName(QStringLiteral("ActionNewFolder"));
    m_newDocument = new QAction(this);
    m_newDocument->setObjectName(QStringLiteral("ActionNewDocument"));
    m_rename = new QAction(this);
    m_rename->setObjectName(QStringLiteral("ActionRename"));
    m_rename->setShortcut(QKeySequence(Qt::Key_F2));
    m_delete = new QAction(this);
    m_delete->setObjectName(QStringLiteral("ActionDelete"));
    m_delete->setShortcut(QKeySequence::Delete);
    m_moveUp = new QAction(this);
    m_moveUp->setObjectName(QStringLiteral("ActionMoveUp"));
    m_moveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    m_moveDown = new QAction(this);
    m_moveDown->setObjectName(QStringLiteral("ActionMoveDown"));
    m_moveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    // One separator action serves both gaps in treeActions. It is not added to the view, so the
    // context menu has no separators.
    m_separator = new QAction(this);
    m_separator->setSeparator(true);
    // Only these six actions are added to the view, and in this order; with ActionsContextMenu,
    // they become the tree's context menu.
    for (QAction* action : {m_newFolder, m_newDocument, m_rename, m_delete, m_moveUp, m_moveDown}) {
        // Keys act on the tree only while it has the focus, never inside the note editor.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_view->addAction(action);
    }
    connect(m_newFolder, &QAction::triggered, this, [this] { newNode(NodeKind::Folder); });
    connect(m_newDocument, &QAction::triggered, this, [this] { newNode(NodeKind::Document); });
    connect(m_rename, &QAction::triggered, this, &TreePanel::renameFocused);
    connect(m_delete, &QAction::triggered, this, &TreePanel::deleteSelected);
    connect(m_moveUp, &QAction::triggered, this, &TreePanel::moveSelectedUp);
    connect(m_moveDown, &QAction::triggered, this, &TreePanel::moveSelectedDown);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // This sets the captions for the first time; later language changes reach retranslate through
    // the Translator signal.
    retranslate();
}

void TreePanel::retranslate() {
    setTexts(m_newFolder, own(i18n::OwnText::NewFolder), own(i18n::OwnText::NewFolderHint));
    setTexts(m_newDocument, own(i18n::OwnText::NewDocument), own(i18n::OwnText::NewDocumentHint));
    setTexts(m_rename, own(i18n::OwnText::Rename), own(i18n::OwnText::RenameHint));
    setTexts(m_delete, i18n::text("tree.delete"), own(i18n::OwnText::DeleteHint));
    setTexts(m_moveUp, own(i18n::OwnText::MoveUp), own(i18n::OwnText::MoveUpHint));
    setTexts(m_moveDown, own(i18n::OwnText::MoveDown), own(i18n::OwnText::MoveDownHint));
    const QModelIndex current = m_view->currentIndex();
    // The status text contains translated words, so it is rebuilt here for the current node, or
    // cleared when there is none.
    emit statusTextChanged(current.isValid() ? i18n::text("tree.nodeId").arg(TreeModel::idOf(current)) : QString());
}

QList<QAction*> TreePanel::treeActions() const {
    return {m_newFolder, m_newDocument, m_separator, m_rename, m_delete, m_separator, m_moveUp, m_moveDown};
}

QModelIndexList TreePanel::selectedNodes() const {
    // selectedRows follows the order of selection, not of display; after sorting, the first entry
    // is the topmost node, which commandTarget uses.
    QModelIndexList nodes = m_view->selectionModel()->selectedRows();
    TreeModel::sortInDisplayOrder(nodes);
    return nodes;
}

void TreePanel::updateActions() {
    // Writable means open, not read-only and with a loaded root item; updateActions needs only
    // membership, so the unsorted selection is enough here.
    const bool writable = m_kb.isOpen() && !m_kb.isReadOnly() && m_model->rootIndex().isValid();
    const QModelIndexList nodes = m_view->selectionModel()->selectedRows();
    const bool rootSelected =
        std::any_of(nodes.begin(), nodes.end(), [this](const QModelIndex& index) { return m_model->isRoot(index); });
    // Any selection that includes the root item disables delete, move and rename, so the root can
    // never be the subject of these commands.
    const bool someNodes = writable && !nodes.isEmpty() && !rootSelected;
    m_newFolder->setEnabled(writable);
    m_newDocument->setEnabled(writable);
    m_rename->setEnabled(someNodes && nodes.size() == 1);
    m_delete->setEnabled(someNodes);
    m_moveUp->setEnabled(someNodes);
    m_moveDown->setEnabled(someNodes);
    // Dragging is possible exactly while Delete is.
    m_view->setDragEnabled(someNodes);
}

// --- Loading and focus --------------------------------------------------------------------

void TreePanel::afterOpen(std::optional<qint64> focusId) {
    ReloadTree();
    if (!focusId) {
        bool ok = false;
        // Without a given id, the focus comes from the stored FocusID info: "42" gives node 42,
        // while an empty or non-numeric value leaves ok false and nothing is focused.
        const qint64 stored = m_kb.ReadInfo(QStringLiteral("FocusID")).toLongLong(&ok);
        if (ok)
            focusId = stored;
    }
    if (focusId)
        GoToNode(*focusId);
    updateActions();
}

QString TreePanel::beforeClose() {
    // A rename still being edited is committed first, and the focused id is read before ClearTree
    // removes every index, so afterwards there would be no current node.
    m_view->finishEditing();
    const QString focused = focusedNodeText();
    ClearTree();
    return focused;
}

void TreePanel::ReloadTree() {
    // The root title is the file's complete base name, everything before the last dot:
    // "/data/notes.kv.db" gives "notes.kv".
    m_model->reload(QFileInfo(m_kb.path()).completeBaseName());
    focusChanged({});
    const QModelIndex root = m_model->rootIndex();
    // The root's children are read before it is expanded; their insertion queues the expansions
    // stored for them.
    m_model->ensureFetched(root);
    m_view->expand(root);
    updateActions();
}

void TreePanel::ClearTree() {
    // Queued indexes point into items that clear is about to remove, so the queue is emptied
    // first.
    m_expandQueue.clear();
    m_model->clear();
    focusChanged({});
    updateActions();
}

void TreePanel::GoToNode(qint64 id) {
    if (!m_kb.isOpen() || !m_model->rootIndex().isValid())
        return;
    // The chain runs from the node itself up to the root, so the loop walks it backwards. For the
    // chain [7, 3, 1] with root id 1, index 2 matches the root item, index 1 finds node 3 under
    // it, and index 0 finds node 7 under 3.
    auto chain = m_store.ancestorChain(id);
    if (!chain) {
        report(chain.error());
        return;
    }
    // The selection is cleared before the walk, so a failed walk leaves nothing selected and only
    // the expansions made so far, which are still committed.
    m_view->selectionModel()->clearSelection();
    // The expansions along the way are stored in one commit, not one per level.
    NodeStore::ChangeGroup expansions(m_store);
    // From the root item down the chain: each level must hold the next id.
    QModelIndex at;
    QModelIndex level = m_model->rootIndex();
    for (qsizetype i = chain->size() - 1; i >= 0; --i) {
        const qint64 wanted = chain->at(i);
        if (!at.isValid()) {
            at = m_model->idOf(level) == wanted ? level : QModelIndex();
        } else {
            m_model->ensureFetched(at);
            m_view->expand(at);
            const QModelIndex child = m_model->indexOfId(wanted);
            // indexOfId finds any loaded item, so the parent check makes sure the found node
            // really sits under the level just expanded.
            at = child.isValid() && child.parent() == at ? child : QModelIndex();
        }
        if (!at.isValid()) {
            report(expansions.commit());
            return;
        }
    }
    report(expansions.commit());
    m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

std::optional<qint64> TreePanel::FocusedNodeId() const {
    const QModelIndex current = m_view->currentIndex();
    // Gives the id of the current index, or nothing when the view has no current index.
    return current.isValid() ? std::optional<qint64>(TreeModel::idOf(current)) : std::nullopt;
}

QString TreePanel::focusedNodeText() const {
    const auto id = FocusedNodeId();
    return id ? QString::number(*id) : QString();
}

void TreePanel::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // m_guard is set while this panel moves the current index itself, so its own changes are not
    // handled a second time.
    if (m_guard)
        return;
    const QModelIndexList nodes = m_view->selectionModel()->selectedRows();
    const bool othersSelected =
        std::any_of(nodes.begin(), nodes.end(), [this](const QModelIndex& index) { return !m_model->isRoot(index); });
    // When nodes are selected, the current index may move to the root only through a plain press;
    // otherwise it is set back to the previous index without touching the selection.
    if (m_model->isRoot(current) && othersSelected && !m_view->isPlainPressActive()) {
        // While nodes are selected the focus does not go to the root item.
        m_guard = true;
        m_view->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        m_guard = false;
        return;
    }
    if (current.isValid() && !m_model->isRoot(current))
        m_view->selectionModel()->select(m_model->rootIndex(), QItemSelectionModel::Deselect);
    focusChanged(current);
}

void TreePanel::onSelectionChanged() {
    if (!m_guard) {
        // The root item is never selected together with other nodes.
        const QModelIndexList nodes = m_view->selectionModel()->selectedRows();
        const QModelIndex root = m_model->rootIndex();
        // The list is read before the root is deselected. If the root was current, the focus goes
        // to another selected node: [root, A, B] gives B, and [A, root] gives A.
        if (nodes.size() > 1 && nodes.contains(root)) {
            m_guard = true;
            m_view->selectionModel()->select(root, QItemSelectionModel::Deselect);
            if (m_model->isRoot(m_view->currentIndex()))
                m_view->selectionModel()->setCurrentIndex(nodes.first() == root ? nodes.last() : nodes.first(),
                                                          QItemSelectionModel::NoUpdate);
            m_guard = false;
            // The guard suppressed onCurrentChanged for the move above, so focus listeners are
            // told here.
            focusChanged(m_view->currentIndex());
        }
    }
    updateActions();
}

void TreePanel::focusChanged(const QModelIndex& current) {
    // The status is cleared first, so listeners never keep the text of the previous node.
    emit statusTextChanged(QString());
    if (!current.isValid()) {
        emit noNoteSelected();
        m_sideModel->clear();
        return;
    }
    const qint64 id = TreeModel::idOf(current);
    m_view->viewport()->update();
    const QString status = i18n::text("tree.nodeId").arg(id);
    // A document is the note to show and has no list of children. A folder or the root item clears
    // the note instead and lists its children; if the store fails to read them, the side list is
    // left empty without any report.
    if (TreeModel::kindOf(current) == NodeKind::Document) {
        emit noteSelected(id);
        emit statusTextChanged(status);
        m_sideModel->clear();
    } else {
        emit noNoteSelected();
        emit statusTextChanged(status);
        auto children = m_store.children(id);
        m_sideModel->setNodes(children ? *children : QList<NodeRecord>());
    }
    updateActions();
}

// --- Expanded state ---------------------------------------------------------------------------

void TreePanel::onRowsInserted(const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last; ++row) {
        // This runs for every insertion, including those from fetchMore, so each row whose stored
        // flag is set is opened as it arrives.
        const QModelIndex child = m_model->index(row, 0, parent);
        if (child.data(TreeModel::StoredExpandedRole).toBool())
            expandStoredLater(child);
    }
}

void TreePanel::expandStoredLater(const QModelIndex& index) {
    m_expandQueue.append(index);
    expandPending();
}

void TreePanel::expandPending() {
    // Expanding reads children, whose insertion queues more expansions. One loop works the queue
    // down, so a deep chain of expanded folders needs no deep call stack.
    if (m_expanding)
        return;
    m_expanding = true;
    while (!m_expandQueue.isEmpty()) {
        const QModelIndex index = m_expandQueue.takeFirst();
        // Entries that are not valid are skipped rather than expanded.
        if (!index.isValid())
            continue;
        m_model->ensureFetched(index);
        m_view->expand(index);
    }
    m_expanding = false;
}

void TreePanel::expandAncestors(const QModelIndex& index) {
    QModelIndexList ancestors;
    // Ancestors are gathered from the nearest up and prepended, so the loop below opens them from
    // the top down, each parent before its child.
    for (QModelIndex at = index.parent(); at.isValid(); at = at.parent())
        ancestors.prepend(at);
    for (const QModelIndex& at : ancestors)
        m_view->expand(at);
}

// --- Commands -------------------------------------------------------------------------------

bool TreePanel::startCommand() {
    if (!m_kb.isOpen() || !m_model->rootIndex().isValid())
        return false;
    // When a makeWritable prompt is set, its answer alone decides; the read-only flag is checked
    // only when there is no prompt.
    if (m_prompts.makeWritable ? !m_prompts.makeWritable() : m_kb.isReadOnly())
        return false;
    return true;
}

void TreePanel::report(const Status& status) {
    // Success and silent errors show nothing. Other errors go to the showError prompt, or else to
    // a message box titled like the window.
    if (status || status.error().isSilent())
        return;
    if (m_prompts.showError)
        m_prompts.showError(status.error());
    else
        QMessageBox::critical(window(), window()->windowTitle(), i18n::errorText(status.error()));
}

QModelIndex TreePanel::commandTarget() const {
    const QModelIndexList nodes = selectedNodes();
    // Without a selection, commands act on the root item.
    return nodes.isEmpty() ? m_model->rootIndex() : nodes.first();
}

QList<Placement> TreePanel::placementChoices(const QModelIndex& target) {
    // The store knows best: the model's flag of a branch never expanded may be older than a move.
    const bool hasChildren =
        m_model->hasChildren(target) || m_store.hasChildren(TreeModel::idOf(target)).valueOr(false);
    if (m_model->isRoot(target))
        return hasChildren ? QList<Placement>{Placement::FirstChild, Placement::LastChild} : QList<Placement>{};
    if (TreeModel::kindOf(target) == NodeKind::Document)
        return {};
    QList<Placement> choices;
    // Before is offered only below the first row: a folder at row 0 without children offers After
    // and FirstChild only.
    if (target.row() > 0)
        choices << Placement::Before;
    choices << Placement::After << Placement::FirstChild;
    if (hasChildren)
        choices << Placement::LastChild;
    return choices;
}

void TreePanel::newNode(NodeKind kind) {
    if (!startCommand())
        return;
    // A pending rename is committed before the tree changes under it.
    m_view->finishEditing();
    const QModelIndex target = commandTarget();
    // The target is made visible so that its visualRect, which positions the placement menu, is a
    // real rectangle.
    expandAncestors(target);
    Placement placement = Placement::After;
    const QList<Placement> choices = placementChoices(target);
    if (m_model->isRoot(target) && choices.isEmpty()) {
        placement = Placement::FirstChild;
    } else if (!choices.isEmpty()) {
        const QRect rect = m_view->visualRect(target);
        const QPoint at = m_view->viewport()->mapToGlobal(rect.bottomRight());
        std::optional<Placement> chosen;
        if (m_prompts.askPlacement) {
            chosen = m_prompts.askPlacement(kind, choices, at);
        } else {
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("PlacementMenu"));
            // Titled with the command, so that the menu says what it places.
            menu.addSection(
                QString(kind == NodeKind::Folder ? own(i18n::OwnText::NewFolder) : own(i18n::OwnText::NewDocument))
                    .remove(QLatin1Char('&')));
            for (Placement choice : choices)
                menu.addAction(placementCaption(choice))->setData(int(choice));
            if (QAction* picked = menu.exec(at))
                chosen = Placement(picked->data().toInt());
        }
        // A cancelled menu, or a prompt that returns a placement not offered, creates nothing.
        if (!chosen || !choices.contains(*chosen))
            return;
        placement = *chosen;
    }
    const QString name =
        QString(kind == NodeKind::Folder ? own(i18n::OwnText::NewFolder) : own(i18n::OwnText::NewDocument))
            .remove(QLatin1Char('&'));
    auto made = m_model->insertNode(target, placement, kind, name);
    if (!made) {
        report(made.error());
        return;
    }
    emit treeChanged();
    // A node placed inside the target is shown by expanding the target; it is selected and opened
    // for naming only when the model returned a valid index.
    if (placement == Placement::FirstChild || placement == Placement::LastChild)
        m_view->expand(target);
    if (made->isValid()) {
        m_view->selectionModel()->setCurrentIndex(*made, QItemSelectionModel::ClearAndSelect);
        m_view->scrollTo(*made);
        m_view->edit(*made);
    }
}

void TreePanel::renameFocused() {
    // Checking the action's enabled state keeps calls from other paths under the same rules as the
    // menu entry and the shortcut.
    if (!m_rename->isEnabled() || !startCommand())
        return;
    const QModelIndex target = commandTarget();
    if (m_model->isRoot(target))
        return;
    expandAncestors(target);
    m_view->setCurrentIndex(target);
    m_view->edit(target);
}

void TreePanel::deleteSelected() {
    if (!m_delete->isEnabled() || !startCommand())
        return;
    m_view->finishEditing();
    const QModelIndexList nodes = selectedNodes();
    if (nodes.isEmpty())
        return;
    const bool yes = m_prompts.confirmDelete
                         ? m_prompts.confirmDelete()
                         : QMessageBox::question(
                               window(), i18n::asTitle(m_delete->text()), own(i18n::OwnText::DeletePermanentlyQuestion),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    // The note and side list are dropped before their nodes disappear. The side list is cleared
    // again afterwards, because current-index changes during the removal can refill it through
    // focusChanged.
    emit noNoteSelected();
    m_sideModel->clear();
    const Status deleted = m_model->deleteNodes(nodes);
    report(deleted);
    m_sideModel->clear();
    if (deleted)
        emit treeChanged();
    // The selection has changed, so the enabled state of the actions is recomputed.
    updateActions();
}

void TreePanel::moveSelectedUp() {
    if (!m_moveUp->isEnabled() || !startCommand())
        return;
    m_view->finishEditing();
    report(m_model->moveUp(selectedNodes()));
    // The moved nodes keep the focus, so scrolling to the current index keeps them in sight.
    m_view->scrollTo(m_view->currentIndex());
}

void TreePanel::moveSelectedDown() {
    if (!m_moveDown->isEnabled() || !startCommand())
        return;
    m_view->finishEditing();
    report(m_model->moveDown(selectedNodes()));
    // The same check, commit and scroll as moving up, with the nodes going one place down.
    m_view->scrollTo(m_view->currentIndex());
}

}  // namespace kv
