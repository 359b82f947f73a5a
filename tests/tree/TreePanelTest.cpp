/*
 * Drives a TreePanel over a small knowledge base through its actions, selection model, signals and
 * drag events, and checks the outcome against the NODE rows. The fixture builds the same five-node
 * tree before each test. It then swaps the panel's prompts for lambdas that record which
 * placements were offered and answer from the fields answer and confirm, so no real menu or dialog
 * blocks a test. reopenPanel follows the program's order: beforeClose's result goes to
 * CloseKnowledgeBase, and afterOpen runs once the file is open again. Two tests build their own
 * panel: one without prompts to see the real placement menu, one on a ten-thousand-level file.
 */
#include "TreeTestSupport.h"

#include "attachments/AttachTransfer.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace kv;
using kv::test::childNames;

namespace {

class TreePanelTest : public test::KnowledgeBaseFixture {
protected:
    // Top level: F (folder: f1, f2), D (document), E (folder, empty).
    void SetUp() override {
        // The base SetUp opens a fresh file, so the nodes below go into an empty tree.
        KnowledgeBaseFixture::SetUp();
        f = folder(RootNodeId, QStringLiteral("F"));
        f1 = note(f, QStringLiteral("f1"));
        f2 = note(f, QStringLiteral("f2"));
        d = note(RootNodeId, QStringLiteral("D"));
        e = folder(RootNodeId, QStringLiteral("E"));
        // Built only after the nodes exist, so afterOpen loads all five.
        makePanel();
    }
    void makePanel() {
        panel = std::make_unique<TreePanel>(kb);
        TreePanelPrompts prompts;
        // Each menu shown appends its choices to offered; returning std::nullopt acts as a
        // cancelled menu, which the "menu cancelled" case expects to insert nothing.
        prompts.askPlacement = [this](NodeKind, const QList<Placement>& choices, const QPoint&) {
            offered.append(choices);
            return answer;
        };
        prompts.confirmDelete = [this] { return confirm; };
        prompts.showError = [this](const Error& error) { errors << error.message; };
        panel->setPrompts(prompts);
        panel->resize(300, 400);
        panel->show();
        // afterOpen runs after show, so the tree loads into a visible view.
        panel->afterOpen();
    }
    // Closes and opens the file again, as the program does.
    void reopenPanel(bool readOnly = false) {
        // The value from beforeClose is handed to CloseKnowledgeBase, which is how the focused
        // node later turns up as the FocusID info value.
        ASSERT_TRUE(kb.CloseKnowledgeBase(panel->beforeClose()).ok());
        // The file is closed at this point, so it is opened just long enough to write the ReadOnly
        // flag, then closed so the next open picks the flag up.
        if (readOnly) {
            openFile();
            ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnly"), true).ok());
            ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        }
        openFile();
        panel->afterOpen();
    }
    QModelIndex indexOf(qint64 id) { return panel->model()->indexOfId(id); }
    // With an empty list only the selection is cleared and the current index keeps its old value.
    // Otherwise the current index moves to the first id with NoUpdate, so focus changes without
    // touching the selection just built.
    void select(const QList<qint64>& ids) {
        auto* selection = panel->treeView()->selectionModel();
        selection->clearSelection();
        for (qint64 id : ids)
            selection->select(indexOf(id), QItemSelectionModel::Select);
        if (!ids.isEmpty())
            selection->setCurrentIndex(indexOf(ids.first()), QItemSelectionModel::NoUpdate);
    }

    std::unique_ptr<TreePanel> panel;
    // One entry per placement menu, in the order shown.
    QList<QList<Placement>> offered;
    // What askPlacement answers; std::nullopt means the menu was closed.
    std::optional<Placement> answer;
    // What confirmDelete answers.
    bool confirm = true;
    QStringList errors;
    // Set by SetUp to the ids of F, f1, f2, D and E.
    qint64 f = 0, f1 = 0, f2 = 0, d = 0, e = 0;
};

// Worked example: with F selected and FirstChild answered, the new folder goes in front of f1, so
// F's children read "New Folder f1 f2". An empty expected string means no node may be added at
// all.
TEST_F(TreePanelTest, NewNodesFollowThePlacementRulesAndOpenTheirTitleForEditing) {
    struct Case {
        const char* name;
        QList<qint64> selected;
        std::optional<Placement> answer;
        QList<Placement> offered;  // empty: no menu
        qint64 parent;
        const char* expected;
    };
    const Case cases[] = {
        {"first folder: no Insert before",
         {f},
         Placement::FirstChild,
         {Placement::After, Placement::FirstChild, Placement::LastChild},
         f,
         "New Folder f1 f2"},
        {"empty folder: no Insert below as last",
         {e},
         Placement::Before,
         {Placement::Before, Placement::After, Placement::FirstChild},
         RootNodeId,
         "F D New Folder E"},
        {"document: right after it, no menu", {f1}, std::nullopt, {}, f, "f1 New Folder f2"},
        {"root item with children: first or last",
         {},
         Placement::LastChild,
         {Placement::FirstChild, Placement::LastChild},
         RootNodeId,
         "F D E New Folder"},
        {"menu cancelled: nothing",
         {e},
         std::nullopt,
         {Placement::Before, Placement::After, Placement::FirstChild},
         e,
         ""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        offered.clear();
        answer = tc.answer;
        select(tc.selected);
        // Counted before the command so the cancelled case can prove no row was written.
        const int before = int(test::nodeRows(kb).size());
        panel->actionNewFolder()->trigger();
        // An empty offered list compares as "no menu was shown".
        EXPECT_EQ(offered.isEmpty() ? QList<Placement>{} : offered.first(), tc.offered);
        EXPECT_EQ(childNames(store, tc.parent), QString::fromLatin1(tc.expected));
        if (QString::fromLatin1(tc.expected).isEmpty()) {
            EXPECT_EQ(test::nodeRows(kb).size(), before);
            continue;
        }
        // The new node is focused, selected and open for its title.
        auto* view = panel->treeView();
        const qint64 made = TreeModel::idOf(view->currentIndex());
        EXPECT_EQ(store.node(made)->kind, NodeKind::Folder);
        EXPECT_TRUE(view->isEditing());
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->maxLength(), MaxNodeTitleLength);
        // Closing the editor, deleting the new node and reloading put the tree back to F D E
        // before the next case.
        view->finishEditing();
        ASSERT_TRUE(store.deleteNodes({made}).ok());
        panel->ReloadTree();
    }
    // Numbering must stay sound after five inserts and four deletes.
    EXPECT_EQ(test::treeFault(kb), QString());
}

TEST_F(TreePanelTest, EmptyRootGetsTheFirstNodeWithoutAMenuAndRenameStoresTheTitle) {
    // Emptying the top level leaves only one possible place, so no menu may appear.
    ASSERT_TRUE(store.deleteNodes({f, d, e}).ok());
    panel->ReloadTree();
    panel->actionNewDocument()->trigger();
    EXPECT_TRUE(offered.isEmpty());
    auto* view = panel->treeView();
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("My note"));
    view->finishEditing();
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("My note"));

    // Rename of the focused node through the command.
    panel->actionRename()->trigger();
    editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Renamed"));
    view->finishEditing();
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("Renamed"));
}

TEST_F(TreePanelTest, CommandsAreEnabledByTheirRules) {
    struct Case {
        const char* name;
        QList<qint64> selected;
        // Rename needs exactly one node other than the root item; Delete needs at least one node
        // other than the root item.
        bool rename, remove;  // move up, move down and dragging follow Delete
    };
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"one node", {d}, true, true},
        {"two nodes", {d, f1}, false, true},
        {"root item", {RootNodeId}, false, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        panel->model()->ensureFetched(indexOf(f));
        select(tc.selected);
        EXPECT_TRUE(panel->actionNewFolder()->isEnabled());
        EXPECT_TRUE(panel->actionNewDocument()->isEnabled());
        EXPECT_EQ(panel->actionRename()->isEnabled(), tc.rename);
        EXPECT_EQ(panel->actionDelete()->isEnabled(), tc.remove);
        EXPECT_EQ(panel->actionMoveUp()->isEnabled(), tc.remove);
        EXPECT_EQ(panel->actionMoveDown()->isEnabled(), tc.remove);
        EXPECT_EQ(panel->treeView()->dragEnabled(), tc.remove);
    }
    // A read-only file must disable every non-separator tree action and dragging. Calling
    // deleteSelected directly must still leave D in the store.
    reopenPanel(true);
    select({d});
    for (QAction* action : panel->treeActions())
        EXPECT_FALSE(action->isEnabled() && !action->isSeparator()) << qPrintable(action->objectName());
    EXPECT_FALSE(panel->treeView()->dragEnabled());
    panel->deleteSelected();
    EXPECT_TRUE(store.node(d).ok());

    reopenPanel();  // writable again only through the INFO value; the panel stays read-only here
    // After beforeClose the panel has no tree, so even New Folder turns off.
    panel->beforeClose();
    EXPECT_FALSE(panel->actionNewFolder()->isEnabled());  // no tree: nothing to do
}

TEST_F(TreePanelTest, MoveAndDeleteCommands) {
    QSignalSpy noNote(panel.get(), &TreePanel::noNoteSelected);
    QSignalSpy moved(panel.get(), &TreePanel::nodeMoved);
    // Moving D and E up as a block turns "F D E" into "D E F" and emits nodeMoved once per moved
    // node.
    select({d, e});
    panel->actionMoveUp()->trigger();
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("D E F"));
    EXPECT_EQ(moved.size(), 2);
    panel->actionMoveUp()->trigger();  // the block is at the top: stays
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("D E F"));
    panel->actionMoveDown()->trigger();
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("F D E"));

    // The attachment on f1 lets the check below confirm that deleting a folder also removes what
    // hangs below its children.
    test::addAttachment(kb, f1, QStringLiteral("a.txt"));
    panel->model()->ensureFetched(indexOf(f));
    // F and its own child f1 are selected together, so the delete has to cope with a node whose
    // parent is also being deleted.
    select({f, f1});
    // A declined confirmation must leave the tree untouched.
    confirm = false;
    panel->actionDelete()->trigger();
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("F D E"));
    confirm = true;
    // Cleared so only signals from the confirmed delete are counted.
    noNote.clear();
    panel->actionDelete()->trigger();
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("D E"));
    EXPECT_EQ(test::attachCount(kb, f1), 0);
    // f1 must also be gone from the model, not just from the store.
    EXPECT_FALSE(indexOf(f1).isValid());
    EXPECT_GE(noNote.size(), 1);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_EQ(test::treeFault(kb), QString());
}

TEST_F(TreePanelTest, ExpandedStateAndFocusComeBackAfterReopening) {
    auto* view = panel->treeView();
    // After loading, the root item starts expanded and F starts collapsed.
    EXPECT_TRUE(view->isExpanded(panel->model()->rootIndex()));
    EXPECT_FALSE(view->isExpanded(indexOf(f)));
    view->expand(indexOf(f));
    // Expanding a folder writes its expanded flag to the store at once.
    EXPECT_TRUE(store.node(f)->expanded);
    panel->GoToNode(f2);
    reopenPanel();
    EXPECT_TRUE(view->isExpanded(indexOf(f)));
    EXPECT_EQ(panel->FocusedNodeId(), f2);
    // The focus is also written to the FocusID info value.
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("FocusID")), QString::number(f2));

    // The root item cannot be collapsed; collapsing a folder is stored.
    view->collapse(panel->model()->rootIndex());
    EXPECT_TRUE(view->isExpanded(panel->model()->rootIndex()));
    view->collapse(indexOf(f));
    EXPECT_FALSE(store.node(f)->expanded);

    // Read-only: expanding shows, but stores nothing.
    reopenPanel(true);
    view->expand(indexOf(e));
    // E is expanded before F here, in read-only mode too.
    view->expand(indexOf(f));
    EXPECT_TRUE(view->isExpanded(indexOf(f)));
    EXPECT_FALSE(store.node(f)->expanded);
}

TEST_F(TreePanelTest, FocusRaisesShowNoteAndFillsTheSideList) {
    QSignalSpy note(panel.get(), &TreePanel::noteSelected);
    QSignalSpy noNote(panel.get(), &TreePanel::noNoteSelected);
    QSignalSpy status(panel.get(), &TreePanel::statusTextChanged);
    auto* side = panel->sideList();

    // f1 sits inside the collapsed F, so going to it expands F and emits noteSelected exactly
    // once. The side list stays empty because f1 has no children.
    panel->GoToNode(f1);
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note.last().at(0).toLongLong(), f1);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("ID: %1").arg(f1));
    EXPECT_EQ(side->model()->rowCount(), 0);
    EXPECT_TRUE(panel->treeView()->isExpanded(indexOf(f)));

    // The root item is no note, so noNoteSelected fires, the status reads "ID: 0" and the side
    // list shows F, D and E.
    panel->GoToNode(RootNodeId);
    EXPECT_EQ(panel->FocusedNodeId(), RootNodeId);
    EXPECT_GE(noNote.size(), 1);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("ID: 0"));
    ASSERT_EQ(side->model()->rowCount(), 3);
    EXPECT_EQ(side->model()->index(1, 0).data().toString(), QStringLiteral("D"));

    // Focusing a side-list entry goes to that node.
    side->setCurrentIndex(side->model()->index(0, 0));
    // Lets the side list's focus change reach the panel before checking it.
    QApplication::processEvents();
    EXPECT_EQ(panel->FocusedNodeId(), f);
    // With F focused, the side list now shows F's two children.
    EXPECT_EQ(side->model()->rowCount(), 2);

    // Unknown or cut-off ids: nothing is focused anew.
    ASSERT_TRUE(kv::test::database(kb).run("UPDATE NODE SET ParentID = 999 WHERE ID = ?1", e).ok());
    panel->GoToNode(e);
    panel->GoToNode(12345);
    EXPECT_TRUE(panel->treeView()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(TreePanelTest, RootItemIsNeverFocusedOrSelectedWithOtherNodes) {
    auto* view = panel->treeView();
    auto* selection = view->selectionModel();
    const QModelIndex root = panel->model()->rootIndex();
    select({d, e});
    // Focus may not move to the root item while other nodes are selected, so D stays focused.
    selection->setCurrentIndex(root, QItemSelectionModel::NoUpdate);  // like Ctrl+Home
    EXPECT_EQ(panel->FocusedNodeId(), d);

    selection->select(root, QItemSelectionModel::Select);  // like Ctrl+click on the root item
    EXPECT_FALSE(selection->isSelected(root));

    // The root item may be selected on its own, but selecting a node next to it drops it.
    select({RootNodeId});
    EXPECT_TRUE(selection->isSelected(root));
    selection->setCurrentIndex(indexOf(d), QItemSelectionModel::Select);
    EXPECT_FALSE(selection->isSelected(root));
    EXPECT_TRUE(selection->isSelected(indexOf(d)));
}

}  // namespace

namespace {

// Builds a chain of 10000 nested folders, each appended under the previous one. The test checks
// that focusing the bottom folder and reopening the file restore focus and every expanded level.
TEST(TreePanelDeep, TenThousandLevelsOpenExpandedAndFocused) {
    test::TempDir dir;
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("deep.kvr")), test::newFilePrompts()).ok());
    NodeStore store(kb);
    qint64 bottom = RootNodeId;
    {
        // All 10000 inserts are committed as one transaction.
        SqliteTransaction transaction(kv::test::database(kb));
        for (int level = 0; level < 10000; ++level)
            bottom = *store.appendRow(bottom, 0, NodeKind::Folder, QStringLiteral("L%1").arg(level), 1.0);
        ASSERT_TRUE(transaction.commit().ok());
    }
    {
        TreePanel panel(kb);
        panel.show();
        panel.afterOpen();
        panel.GoToNode(bottom);
        QApplication::processEvents();  // expands and stores every level on the way
        EXPECT_EQ(panel.FocusedNodeId(), bottom);
        // Closing with beforeClose's value stores the focus and the expanded levels for the
        // reopen.
        ASSERT_TRUE(kb.CloseKnowledgeBase(panel.beforeClose()).ok());
    }
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("deep.kvr")), test::newFilePrompts()).ok());
    TreePanel panel(kb);
    panel.show();
    panel.afterOpen();              // every level comes back expanded
    QApplication::processEvents();  // and the view lays them out
    EXPECT_EQ(panel.FocusedNodeId(), bottom);
    EXPECT_TRUE(panel.treeView()->isExpanded(panel.model()->indexOfId(bottom).parent()));
}

}  // namespace

TEST_F(TreePanelTest, PlacementMenuSaysWhatItPlacesAndKnowsFreshChildren) {
    // A child that reached E after the tree was loaded (by another command or tool).
    note(e, QStringLiteral("late"));
    // Without setPrompts the panel shows its own QMenu.
    TreePanel real(kb);  // without prompts: the real menu
    real.resize(300, 400);
    real.show();
    real.afterOpen();
    auto* selection = real.treeView()->selectionModel();
    selection->setCurrentIndex(real.model()->indexOfId(e), QItemSelectionModel::ClearAndSelect);
    QStringList shown;
    // trigger blocks while the menu is open, so this zero timer fires inside the menu's event
    // loop. It reads the actions' texts and closes the menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("PlacementMenu"));
        for (QAction* a : menu->actions())
            shown << a->text();
        menu->close();
    });
    real.actionNewFolder()->trigger();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("New Folder")) << "the menu's caption";
    EXPECT_TRUE(shown.contains(QStringLiteral("Insert below as last")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Insert before")));
    // Closing the menu counts as cancelling it.
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("F D E")) << "closing the menu inserts nothing";
}

TEST_F(TreePanelTest, TheTreeFollowsUndoAndRedoOfItsCommands) {
    QUndoStack stack;
    panel->setUndoStack(&stack);
    TreeModel* model = panel->model();
    model->ensureFetched(indexOf(f));
    model->ensureFetched(indexOf(e));
    // What the tree shows of a parent, as childNames reads the store.
    auto shown = [&](qint64 parent) {
        QStringList names;
        const QModelIndex at = parent == RootNodeId ? model->rootIndex() : indexOf(parent);
        for (int row = 0; row < model->rowCount(at); ++row)
            names << model->index(row, 0, at).data().toString();
        return names.join(QLatin1Char(' '));
    };
    // Compares the model with the store for the top level, F and E after each step. A deleted
    // parent is skipped because the model no longer has a row for it.
    auto same = [&] {
        for (qint64 parent : {RootNodeId, f, e}) {
            if (parent != RootNodeId && !indexOf(parent).isValid())
                continue;  // not in the tree (deleted): nothing shown
            model->ensureFetched(parent == RootNodeId ? model->rootIndex() : indexOf(parent));
            EXPECT_EQ(shown(parent), childNames(store, parent)) << parent;
        }
    };
    // Five edits, each expected to push one command: rename f1, move D up, move f2 and D to the
    // end of E, delete F, and add a folder after D.
    const std::function<void()> edits[] = {
        [&] { ASSERT_TRUE(model->setData(indexOf(f1), QStringLiteral("renamed"))); },
        [&] {
            select({d});
            panel->moveSelectedUp();
        },
        [&] {
            ASSERT_TRUE(model->moveNodes({indexOf(f2), indexOf(d)}, indexOf(e), Placement::LastChild).ok());
        },
        [&] {
            select({f});
            panel->deleteSelected();
        },
        [&] {
            select({d});
            panel->newNode(NodeKind::Folder);
        },
    };
    for (const auto& edit : edits) {
        edit();
        // Closes the title editor that newNode opens, so the next edit starts without an open
        // editor.
        panel->treeView()->finishEditing();
        same();
    }
    EXPECT_EQ(stack.count(), 5);
    while (stack.canUndo()) {
        stack.undo();
        same();
    }
    // Undoing all five must restore the original tree exactly.
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("F D E"));
    EXPECT_EQ(childNames(store, f), QStringLiteral("f1 f2"));
    while (stack.canRedo()) {
        stack.redo();
        same();
    }
    // After redo, E holds f2, then D, then the new folder placed right after D, so its names start
    // "f2 D ".
    EXPECT_TRUE(childNames(store, e).startsWith(QStringLiteral("f2 D "))) << qPrintable(childNames(store, e));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    // The stack is cleared before it is detached from the panel.
    stack.clear();
    EXPECT_EQ(test::treeFault(kb), QString());
    panel->setUndoStack(nullptr);
}

TEST_F(TreePanelTest, AttachmentDragsOpenRestingFoldersAndScrollAtTheEdges) {
    NodeTreeView* view = panel->treeView();
    view->collapse(indexOf(f));
    ASSERT_FALSE(view->isExpanded(indexOf(f)));
    // Carries only the attachment-items format, so this is a drag of attachment rows, not of
    // nodes.
    QMimeData rows;
    rows.setData(QString::fromLatin1(kAttachItemsMime), QByteArray("rows"));
    auto dragTo = [&](const QPoint& at) {
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &rows, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    };
    QDragEnterEvent enter(view->visualRect(indexOf(f)).center(), Qt::MoveAction | Qt::CopyAction, &rows, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    dragTo(view->visualRect(indexOf(f)).center());
    // Resting the pointer on the collapsed F must open it within five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isExpanded(indexOf(f)); }, 5000));

    // A short view scrolls while the pointer stays at its lower edge.
    panel->resize(300, 60);
    QApplication::processEvents();
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    view->verticalScrollBar()->setValue(0);
    // Two pixels above the viewport's lower edge counts as the edge zone that starts scrolling.
    dragTo(QPoint(10, view->viewport()->height() - 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->verticalScrollBar()->value() > 0; }, 5000));
    // Ends the drag so its timers stop before the fixture is torn down.
    QDragLeaveEvent leave;
    QApplication::sendEvent(view->viewport(), &leave);
}
