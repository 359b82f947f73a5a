/*
 * Builds a MainWindow with its PaneWiring and checks how the tree, note editor, attachment panel,
 * maintenance commands, undo routing, tool-button drop-downs and search hits are joined. The
 * fixture gives each test a fresh settings file in a temporary directory. Most tests first create
 * a base on disk with makeKnowledgeBase, which closes it again, and then let the window open that
 * path, optionally with a node id as text to focus. Tests that rely on keyboard focus show and
 * activate the window first. Tests that close a base after typing first set the editor's save
 * question to a fixed answer.
 */
#include "app/EditUndoRouter.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/PaneWiring.h"
#include "app/SearchCommand.h"
#include "app/toolbars/ToolBarArea.h"
#include "app/toolbars/ToolBars.h"
#include "attachments/AttachPanel.h"
#include "attachments/AttachStore.h"
#include "attachments/AttachViews.h"
#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/StyleActions.h"
#include "editor/view/NoteEditor.h"
#include "i18n/Translator.h"
#include "spelling/SpellingActions.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/MaintenanceActions.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"
#include "viewers/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class PaneWiringTest : public ::testing::Test {
protected:
    // Each test writes its settings to its own temporary file.
    PaneWiringTest() { settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini"))); }
    ~PaneWiringTest() override { settings::setStoreFile({}); }

    // A knowledge base with a folder and, inside it, a note holding `text`.
    QString makeKnowledgeBase(qint64& noteId) {
        // The base is written here and closed again, and the test's window opens the returned
        // path.
        const QString path = m_dir.file(QStringLiteral("kb.kvr"));
        KnowledgeBase kb;
        const OpenPrompts prompts = test::newFilePrompts();
        EXPECT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
        NodeStore nodes(kb);
        auto folder =
            nodes.InsertNode(0, Placement::LastChild, NodeKind::Folder, QStringLiteral("Folder"), nowDayCount());
        EXPECT_TRUE(folder.ok());
        auto note = nodes.InsertNode(folder->id, Placement::LastChild, NodeKind::Document, QStringLiteral("Note"),
                                     nowDayCount());
        EXPECT_TRUE(note.ok());
        // noteId stays 0 if the insertion failed, and the EXPECT above already reports that
        // failure.
        noteId = note.ok() ? note->id : 0;
        // Closing here leaves the file for MainWindow::OpenKnowledgeBase to open on its own.
        EXPECT_TRUE(kb.CloseKnowledgeBase().ok());
        return path;
    }

    // Looks only at direct entries, not at those inside submenus.
    static bool menuHas(QMenu* menu, QAction* action) { return menu->actions().contains(action); }

    test::TempDir m_dir;
};

}  // namespace

TEST_F(PaneWiringTest, PanesCommandsAndTheNoteFollowTheTree) {
    qint64 noteId = 0;
    const QString path = makeKnowledgeBase(noteId);
    MainWindow window;
    PaneWiring panes(window);

    // The panes sit in the window and their commands in its menus.
    EXPECT_TRUE(window.filePanel()->isAncestorOf(panes.tree()));
    EXPECT_TRUE(window.editPanel()->isAncestorOf(panes.editForm()));
    EXPECT_TRUE(menuHas(window.menu(MenuId::Structure), panes.tree()->actionNewFolder()));
    EXPECT_TRUE(menuHas(window.menu(MenuId::Document), panes.editForm()->saveAction()));
    EXPECT_TRUE(menuHas(window.menu(MenuId::File), panes.maintenance()->optimizeAction()));
    EXPECT_TRUE(menuHas(window.menu(MenuId::Table), panes.editForm()->tableActions().first()));
    EXPECT_TRUE(menuHas(window.menu(MenuId::Insert), panes.editForm()->insertActions().first()));
    // With no base open, the read-only command is disabled. It becomes enabled once a base is
    // open.
    EXPECT_FALSE(panes.maintenance()->readOnlyAction()->isEnabled());

    // Opening with a node id focuses it in the tree and shows the note in the editor.
    ASSERT_TRUE(window.OpenKnowledgeBase(path, QString::number(noteId)));
    EXPECT_EQ(panes.tree()->FocusedNodeId(), std::optional<qint64>(noteId));
    EXPECT_EQ(panes.editForm()->currentNoteId(), noteId);
    // Status panel 5 shows the focused node's id; for node 2 it would read "ID: 2".
    EXPECT_EQ(window.panelText(5), QStringLiteral("ID: %1").arg(noteId));
    EXPECT_TRUE(panes.maintenance()->readOnlyAction()->isEnabled());
    // The attachment panel follows the tree and offers its commands in the Attachments menu.
    EXPECT_TRUE(window.attachPanel()->isAncestorOf(panes.attachPanel()));
    EXPECT_EQ(panes.attachPanel()->currentNote(), noteId);
    // The attachment folder tree's top item is named after the note.
    EXPECT_EQ(panes.attachPanel()->folderTree()->topLevelItem(0)->text(0), QStringLiteral("Note"));
    EXPECT_TRUE(menuHas(window.menu(MenuId::Attachments), panes.attachPanel()->action("ActionAttachNewFolder")));
    EXPECT_TRUE(panes.attachPanel()->action("ActionAttachNewFolder")->isEnabled());
    // Toggling read-only twice disables and then re-enables the attachment commands, so they
    // follow the state both ways.
    panes.maintenance()->readOnlyAction()->trigger();
    EXPECT_FALSE(panes.attachPanel()->action("ActionAttachNewFolder")->isEnabled());
    panes.maintenance()->readOnlyAction()->trigger();
    EXPECT_TRUE(panes.attachPanel()->action("ActionAttachNewFolder")->isEnabled());
    // GoToNode(0) moves the panel off the note. The note is focused again so the typing below
    // lands in it.
    panes.tree()->GoToNode(0);
    EXPECT_EQ(panes.attachPanel()->currentNote(), 0);
    panes.tree()->GoToNode(noteId);

    // Typed text is saved when the window closes the file, and the focus is stored.
    panes.editForm()->setSaveQuestion([](const QString&) {
        return editor::EditForm::SaveQuestionResult{editor::AskSaveForm::Answer::Save, true};
    });
    panes.editForm()->editor()->insertPlainText(QStringLiteral("typed before closing"));
    ASSERT_TRUE(window.CloseKnowledgeBase());
    // After closing, no node is focused.
    EXPECT_FALSE(panes.tree()->FocusedNodeId().has_value());

    // Reopened without an id, the tree returns to the node that was focused when the base was
    // closed.
    ASSERT_TRUE(window.OpenKnowledgeBase(path));
    EXPECT_EQ(panes.tree()->FocusedNodeId(), std::optional<qint64>(noteId));
    EXPECT_TRUE(panes.editForm()->editor()->toPlainText().contains(QStringLiteral("typed before closing")));
    ASSERT_TRUE(window.CloseKnowledgeBase());
}

TEST_F(PaneWiringTest, MenusHoldEachCommandOnceAndTheStylesAreThere) {
    MainWindow window;
    PaneWiring panes(window);
    int confirm = 0;
    // The own-text 84 caption must appear exactly once among Document's direct entries.
    for (QAction* a : window.menu(MenuId::Document)->actions())
        confirm += a->text() == i18n::own(84) ? 1 : 0;
    EXPECT_EQ(confirm, 1) << "\"Confirm changes\" once";

    QMenu* styles = window.menu(MenuId::Style);
    EXPECT_TRUE(styles->menuAction()->isVisible());
    EXPECT_TRUE(menuHas(styles, panes.editForm()->styleActions()->action(QStringLiteral("heading1"))));
    EXPECT_TRUE(menuHas(styles, panes.editForm()->styleActions()->action(QStringLiteral("hyperlink"))));
    EXPECT_TRUE(menuHas(styles, panes.editForm()->styleActions()->action(QStringLiteral("inspector"))));
    auto* box = window.findChild<QComboBox*>(QStringLiteral("StyleCmb"));
    ASSERT_NE(box, nullptr);
    // The StyleCmb combo box is found by object name and must list at least 15 entries.
    EXPECT_GE(box->count(), 15);
}

TEST_F(PaneWiringTest, OptimizeShowsTheSizeBeforeAndAfter) {
    qint64 noteId = 0;
    const QString path = makeKnowledgeBase(noteId);
    MainWindow window;
    PaneWiring panes(window);
    ASSERT_TRUE(window.OpenKnowledgeBase(path));
    // Optimizing writes to status panel 0. The text must contain the arrow character and exactly
    // two " KB" sizes, one before it and one after.
    panes.maintenance()->optimizeAction()->trigger();
    const QString text = window.panelText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("\u2192"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral(" KB")), 2) << text.toStdString();
    ASSERT_TRUE(window.CloseKnowledgeBase());
}

TEST_F(PaneWiringTest, EditUndoActsOnTheTreeOrTheEditorByFocus) {
    qint64 noteId = 0;
    const QString path = makeKnowledgeBase(noteId);
    MainWindow window;
    PaneWiring panes(window);
    // The router owns the Undo and Redo entries of the Edit menu. The editor form's own edit
    // actions are kept out of that menu.
    QAction* undo = panes.undoRouter()->undoAction();
    QAction* redo = panes.undoRouter()->redoAction();
    EXPECT_TRUE(menuHas(window.menu(MenuId::Edit), undo));
    EXPECT_TRUE(menuHas(window.menu(MenuId::Edit), redo));
    EXPECT_FALSE(menuHas(window.menu(MenuId::Edit), panes.editForm()->editActions().first()));
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    ASSERT_TRUE(window.OpenKnowledgeBase(path, QString::number(noteId)));
    // The window is shown and activated before setFocus is used, and the ASSERT waits for
    // activation.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The tree has the focus: a rename is undone and redone through the knowledge base's stack.
    panes.tree()->treeView()->setFocus();
    // With the tree focused, the router acts on the knowledge base's undo stack.
    ASSERT_TRUE(panes.undoRouter()->actsOnStack());
    TreeModel* model = panes.tree()->model();
    // The rename goes through the model. A separate NodeStore on the window's base confirms it was
    // stored, and Undo now names it.
    ASSERT_TRUE(model->setData(model->indexOfId(noteId), QStringLiteral("Renamed")));
    NodeStore nodes(window.knowledgeBase());
    EXPECT_EQ(nodes.node(noteId)->name, QStringLiteral("Renamed"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(i18n::asTitle(undo->text()), QStringLiteral("Undo Rename"));
    undo->trigger();
    EXPECT_EQ(nodes.node(noteId)->name, QStringLiteral("Note"));
    EXPECT_EQ(model->indexOfId(noteId).data().toString(), QStringLiteral("Note"));
    // After one undo nothing is left to undo, and the rename can be redone.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // The editor has the focus: Undo takes back typing and leaves the tree alone.
    auto* editor = panes.editForm()->editor();
    editor->setFocus();
    // Moving focus to the editor takes the router off the stack, so Undo stays disabled until
    // something is typed.
    ASSERT_FALSE(panes.undoRouter()->actsOnStack());
    EXPECT_FALSE(undo->isEnabled());
    QTest::keyClicks(editor, QStringLiteral("typed"));
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("typed")));
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("typed")));
    EXPECT_EQ(nodes.node(noteId)->name, QStringLiteral("Note"));
    // Index 0 shows the editor's undo left the stack alone; the rename there was already undone.
    EXPECT_EQ(panes.undoStack()->index(), 0);

    // The attachment pane's edits are on the stack too.
    window.attachPanel()->setFocusPolicy(Qt::StrongFocus);
    window.attachPanel()->setFocus();
    EXPECT_TRUE(panes.undoRouter()->actsOnStack());

    // Closing the knowledge base empties the stack.
    redo->trigger();
    EXPECT_EQ(nodes.node(noteId)->name, QStringLiteral("Renamed"));
    // DontSave discards the typing. Closing must then leave the stack with no commands.
    panes.editForm()->setSaveQuestion([](const QString&) {
        return editor::EditForm::SaveQuestionResult{editor::AskSaveForm::Answer::DontSave, true};
    });
    ASSERT_TRUE(window.CloseKnowledgeBase());
    EXPECT_EQ(panes.undoStack()->count(), 0);
}

TEST_F(PaneWiringTest, PanelKeysRenameInPlaceInsideTheMainWindow) {
    qint64 noteId = 0;
    const QString path = makeKnowledgeBase(noteId);
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
        const QString file = m_dir.file(QStringLiteral("a.txt"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("hello");
        out.close();
        ASSERT_TRUE(AttachStore(kb).AttachFile(noteId, 0, file).ok());
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    }
    MainWindow window;
    PaneWiring panes(window);
    ASSERT_TRUE(window.OpenKnowledgeBase(path, QString::number(noteId)));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // F2 on the list must not be taken for the note tree's F2: the name opens for editing, and
    // Return commits it rather than opening the file.
    QAbstractItemView* list = panes.attachPanel()->currentView();
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_F2);
    // After F2, focus moves into an editor widget inside the list, which shows the name is open
    // for editing in place.
    QWidget* nameEditor = QApplication::focusWidget();
    ASSERT_TRUE(nameEditor && nameEditor != list && list->isAncestorOf(nameEditor));
    // Ctrl+A selects the old name so that typing replaces it.
    QTest::keyClick(nameEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(nameEditor, QStringLiteral("b.txt"));
    QTest::keyClick(nameEditor, Qt::Key_Return);
    QApplication::processEvents();
    // Return must not open a viewer: either none was created or it is hidden.
    EXPECT_TRUE(panes.viewerWindow() == nullptr || !panes.viewerWindow()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("b.txt"));
    // The in-place rename went onto the shared undo stack.
    ASSERT_TRUE(panes.undoStack()->canUndo());

    // Undone from the Edit menu, the panel shows the old name again.
    panes.undoRouter()->undoAction()->trigger();
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("a.txt"));
}

TEST_F(PaneWiringTest, MenusDroppedDownByToolButtonsKeepTheirEntriesInTheMainMenus) {
    qint64 noteId = 0;
    const QString path = makeKnowledgeBase(noteId);
    MainWindow window;
    PaneWiring panes(window);
    emit window.startupFinished();
    ASSERT_TRUE(window.OpenKnowledgeBase(path, QString::number(noteId)));
    window.show();
    QApplication::processEvents();

    // The dictionaries follow the note like the other spelling commands, under their own title,
    // and drop down from the Auto Spelling button.
    QMenu* dictionaries = panes.editForm()->spellingActions()->dictionaryMenu();
    QAction* entry = nullptr;
    for (QAction* action : window.menu(MenuId::Tools)->actions())
        if (action->menu() == dictionaries)
            entry = action;
    ASSERT_TRUE(entry);
    // The Tools entry is the dictionary menu's own menuAction, so its caption and enabled state
    // belong to that one action.
    EXPECT_EQ(entry, dictionaries->menuAction());
    EXPECT_EQ(entry->text(), i18n::text("spelling.dictionaries"));
    // The enabled state follows whether spelling is available.
    EXPECT_EQ(entry->isEnabled(), panes.editForm()->spellingActions()->isAvailable());
    toolbars::ToolBarArea& area = panes.toolBars()->area();
    // The tool-bar area maps item ToolButton150 to the dictionary menu and item ToolButton7 to the
    // recent menu. These are the same QMenu objects the main menus hold.
    EXPECT_EQ(area.dropDownOf(area.itemAction(QStringLiteral("ToolButton150"))), dictionaries);
    EXPECT_EQ(area.dropDownOf(area.itemAction(QStringLiteral("ToolButton7"))), window.recentMenu());
    EXPECT_EQ(window.recentMenu()->menuAction()->text(), window.recentMenu()->title());
    // On each bar where ToolButton7 is shown as a QToolButton, that button drops down the recent
    // menu. On other bars the cast gives null and the bar is skipped.
    for (QToolBar* bar : area.toolBars())
        if (auto* button =
                qobject_cast<QToolButton*>(bar->widgetForAction(area.itemAction(QStringLiteral("ToolButton7")))))
            EXPECT_EQ(button->menu(), window.recentMenu());
}

TEST_F(PaneWiringTest, ASearchHitIsSoughtInItsNoteWithTheFindBar) {
    qint64 noteId = 0;
    const QString path = makeKnowledgeBase(noteId);
    MainWindow window;
    PaneWiring panes(window);
    ASSERT_TRUE(window.OpenKnowledgeBase(path, QString::number(noteId)));
    auto* editor = panes.editForm()->editor();
    ASSERT_EQ(panes.editForm()->currentNoteId(), noteId);
    // In "alpha Beta beta", Beta starts at 6 and beta at 11.
    editor->insertPlainText(QStringLiteral("alpha Beta beta"));
    editor->moveCursor(QTextCursor::End);

    // The note is in place: the search starts from its top, with the window's options.
    emit panes.search()->hitOpened(noteId, QStringLiteral("beta"), true, false);
    // The match lands at 11, the lowercase beta, not Beta at 6, so the search ran case-sensitively
    // from the top.
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("beta"));
    EXPECT_EQ(editor->textCursor().selectionStart(), 11);

    // A hit for a note that is not the one loaded waits for it; another note's load drops it.
    editor->moveCursor(QTextCursor::End);
    // Note noteId + 1000 is not the loaded one, so nothing is selected yet.
    emit panes.search()->hitOpened(noteId + 1000, QStringLiteral("alpha"), false, false);
    EXPECT_FALSE(editor->textCursor().hasSelection());
    // Loading noteId rather than the awaited note drops the waiting hit, so still nothing is
    // selected.
    emit panes.editForm()->noteLoaded(noteId);
    EXPECT_FALSE(editor->textCursor().hasSelection());
}
