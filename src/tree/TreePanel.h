#pragma once
// The note tree pane: the tree of the open knowledge base above, the side list of the focused
// folder's children below, and the tree commands as actions.
//
// How the main window uses it:
//   TreePanel* tree = new TreePanel(kb, parent);        // kb outlives the pane
//   menu->addActions(tree->treeActions());               // New Folder, New Document, Rename, ...
//   connect(tree, &TreePanel::noteSelected, ...);          // the focused node is a document
//   connect(tree, &TreePanel::noNoteSelected, ...);        // a folder, the root item or nothing
//   connect(tree, &TreePanel::statusTextChanged, ...);   // status-bar panel 10, "ID: n"
//   after kb.OpenKnowledgeBase(...):  tree->afterOpen(requestedId);   // nullopt: stored FocusID
//   before closing:                   kb.CloseKnowledgeBase(tree->beforeClose());
// Commands evaluate their enabled state in updateActions(); call it after switching read-only.

#include "common/Result.h"
#include "tree/NodeRecord.h"
#include "tree/NodeStore.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QListView;
class QModelIndex;
class QPoint;
class QUndoStack;

namespace kv {

class KnowledgeBase;
class NodeTreeView;
class SideListModel;
class TreeModel;

// The questions the commands ask. The defaults show a menu or a message box; tests and other
// hosts replace them.
struct TreePanelPrompts {
    // The placement menu of New Folder / New Document: one of `choices`, or nullopt.
    std::function<std::optional<Placement>(NodeKind kind, const QList<Placement>& choices, const QPoint& at)>
        askPlacement;
    // "Are you sure you want to permanently delete these items?"; true for Yes.
    std::function<bool()> confirmDelete;
    // Makes the knowledge base writable for a command (read-only switch); false stops the command.
    std::function<bool()> makeWritable;
    // Shows an error of a tree operation.
    std::function<void(const Error& error)> showError;
};

class TreePanel : public QWidget {
    Q_OBJECT
public:
    explicit TreePanel(KnowledgeBase& kb, QWidget* parent = nullptr);
    ~TreePanel() override;

    // Replaces the default questions; unset members keep their defaults.
    void setPrompts(const TreePanelPrompts& prompts);
    // The undo stack of the open knowledge base, which the tree's edits go onto; nullptr makes
    // them final at once.
    void setUndoStack(QUndoStack* stack);

    // Loads the tree of the knowledge base just opened and focuses `focusId`, or the stored
    // "FocusID" when none is given.
    void afterOpen(std::optional<qint64> focusId = std::nullopt);
    // The focused node for "FocusID" (empty when none), then clears the tree.
    QString beforeClose();

    // The root item only, with its first level read as needed.
    void ReloadTree();
    // No items at all.
    void ClearTree();
    // Shows, focuses, selects and centres the node; nothing when it does not exist or its branch
    // is cut off from the top level. RootNodeId focuses the root item.
    void GoToNode(qint64 id);
    std::optional<qint64> FocusedNodeId() const;
    // The focused node as the decimal text that INFO keeps.
    QString focusedNodeText() const;

    // The commands in menu order (a null entry marks a separator).
    QList<QAction*> treeActions() const;
    QAction* actionNewFolder() const { return m_newFolder; }
    QAction* actionNewDocument() const { return m_newDocument; }
    QAction* actionRename() const { return m_rename; }
    QAction* actionDelete() const { return m_delete; }
    QAction* actionMoveUp() const { return m_moveUp; }
    QAction* actionMoveDown() const { return m_moveDown; }
    // Derives every command's enabled state, and whether drags may start, from the tree.
    void updateActions();

    NodeTreeView* treeView() const { return m_view; }
    QListView* sideList() const { return m_sideList; }
    TreeModel* model() const { return m_model; }

    // The commands themselves, for the actions and for hosts without menus.
    void newNode(NodeKind kind);
    void renameFocused();
    void deleteSelected();
    void moveSelectedUp();
    void moveSelectedDown();

signals:
    void noteSelected(qint64 id);
    void noNoteSelected();
    // Text for status-bar panel 10: "ID: " and the focused node's ID, or empty.
    void statusTextChanged(const QString& text);
    // The file changed (a node added, moved or deleted): the file size panel may refresh.
    void treeChanged();
    // Each node moved by a command or a drop, once, after the move.
    void nodeMoved(qint64 id, qint64 newParentId, int newPosition);

private:
    void createActions();
    void retranslate();
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void onSelectionChanged();
    void focusChanged(const QModelIndex& current);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void expandStoredLater(const QModelIndex& index);
    void expandPending();
    void expandAncestors(const QModelIndex& index);
    QModelIndexList selectedNodes() const;
    QModelIndex commandTarget() const;
    QList<Placement> placementChoices(const QModelIndex& target);
    bool startCommand();
    void report(const Status& status);

    KnowledgeBase& m_kb;
    NodeStore m_store;
    TreeModel* m_model = nullptr;
    SideListModel* m_sideModel = nullptr;
    NodeTreeView* m_view = nullptr;
    QListView* m_sideList = nullptr;
    TreePanelPrompts m_prompts;

    QAction* m_newFolder = nullptr;
    QAction* m_newDocument = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_moveUp = nullptr;
    QAction* m_moveDown = nullptr;
    QAction* m_separator = nullptr;

    QList<QPersistentModelIndex> m_expandQueue;
    bool m_expanding = false;
    bool m_guard = false;
};

}  // namespace kv
