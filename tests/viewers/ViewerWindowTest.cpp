// The file viewer window with the text viewer: tabs for attachments and disk files, saving back
// in the file's own encoding, the close question, the read-only switch, and bad input.

#include "ViewerFixture.h"
#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"
#include "viewers/TextViewer.h"
#include "viewers/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Adds two helpers over the shared fixture so each test can reach the text viewer inside a tab and
// check saved files byte for byte.
class ViewerWindowTest : public test::ViewerFixture {
protected:
    // qobject_cast gives null both for a null viewer and for a viewer of another kind, so
    // ASSERT_TRUE(text(x)) checks at once that a tab opened and that the text viewer took the
    // file.
    static TextViewer* text(Viewer* viewer) { return qobject_cast<TextViewer*>(viewer); }
    // Raw bytes, not decoded text, so byte order marks, line ends and single-byte encodings can be
    // compared exactly.
    static QByteArray fileBytes(const QString& path) { return test::readAll(path); }
};

}  // namespace

// Reopening an attachment by id or a disk file by path returns the viewer already open instead of
// adding a tab, and a name with no built-in viewer opens nothing.
TEST_F(ViewerWindowTest, TabsForAttachmentsAndDiskFilesOpenOnce) {
    EXPECT_TRUE(window->HasBuiltInViewer(QStringLiteral("notes.txt")));
    EXPECT_FALSE(window->HasBuiltInViewer(QStringLiteral("setup.exe")));
    const AttachId id = attach(QStringLiteral("notes.txt"), "hello");
    const QString path = writeFile(QStringLiteral("disk.txt"), "disk");
    // Fails only if the tab bar shows while no viewer is open, before anything has been opened.
    EXPECT_FALSE(window->tabBar()->isVisible() && window->viewerCount() == 0);

    // An attachment is opened by id with an empty path; its contents come from the store.
    Viewer* first = window->OpenInViewer(id, QStringLiteral("notes.txt"), {});
    ASSERT_TRUE(text(first));
    EXPECT_EQ(text(first)->editor()->toPlainText(), QStringLiteral("hello"));
    // A disk file has no attachment id and is read from the given path.
    Viewer* disk = window->OpenInViewer(std::nullopt, QStringLiteral("disk.txt"), path);
    ASSERT_TRUE(disk);
    EXPECT_EQ(window->viewerCount(), 2);
    // The second open returns the same pointer and brings its tab forward, which is index 0
    // because it was opened first.
    EXPECT_EQ(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}), first);
    EXPECT_EQ(window->tabBar()->currentIndex(), 0);
    EXPECT_EQ(window->OpenInViewer(std::nullopt, QStringLiteral("disk.txt"), path), disk);
    EXPECT_EQ(window->viewerCount(), 2);
    // Tab data holds the attachment id for attachment tabs and -1 for disk tabs, so the two kinds
    // can be told apart.
    EXPECT_EQ(window->tabBar()->tabData(0).toLongLong(), id);
    EXPECT_EQ(window->tabBar()->tabData(1).toLongLong(), -1);
    const QString program = writeFile(QStringLiteral("setup.exe"), "MZ");
    // No built-in viewer for .exe: no tab is added, and the final errors check shows that nothing
    // was reported either.
    EXPECT_EQ(window->OpenInViewer(std::nullopt, QStringLiteral("setup.exe"), program), nullptr);

    // The menu bar is the viewer's.
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "F&ormat", "&Help"}));

    // Closing the knowledge base's tabs keeps disk files; closing the last shows the empty viewer.
    window->CloseAttachmentViewers();
    // Only the attachment tab goes; the disk tab stays and becomes current.
    EXPECT_EQ(window->viewerCount(), 1);
    EXPECT_EQ(window->currentViewer(), disk);
    window->closeViewer(disk);
    EXPECT_EQ(window->viewerCount(), 0);
    // With no viewer left the tab bar is hidden and, below, the menu bar drops to File and Help.
    EXPECT_TRUE(window->tabBar()->isHidden());
    titles.clear();
    for (QAction* menu : window->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Help"}));
    EXPECT_TRUE(errors.isEmpty());
}

// The original has a UTF-8 byte order mark, CRLF line ends and a two-byte UTF-8 character; saving
// must keep all three.
TEST_F(ViewerWindowTest, SavingKeepsEncodingAndLineEnds) {
    const QByteArray original = "\xEF\xBB\xBFline one\r\nzwei \xC3\xBC\r\n";
    const AttachId id = attach(QStringLiteral("notes.txt"), original);
    TextViewer* viewer = text(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}));
    ASSERT_TRUE(viewer);
    // Save is off until the text differs from what was loaded.
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    viewer->editor()->moveCursor(QTextCursor::End);
    viewer->editor()->insertPlainText(QStringLiteral("drei\n"));
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    viewer->saveAction()->trigger();
    // A successful save makes the text clean again, so save turns off.
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    // The appended "drei\n" is written as "drei\r\n": the new line end follows the file's CRLF,
    // and the earlier bytes, the mark included, come back unchanged.
    EXPECT_EQ(*store.ReadAttachBytes(id), original + "drei\r\n");

    // A disk file in Windows-1252 stays so.
    const QString path = writeFile(QStringLiteral("old.txt"), "caf\xE9\n");
    // The lone byte 0xE9 is not valid UTF-8, so the text is read as Windows-1252, where it is é.
    TextViewer* disk = text(window->OpenInViewer(std::nullopt, QStringLiteral("old.txt"), path));
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->editor()->toPlainText(), QStringLiteral("caf\u00e9\n"));
    disk->editor()->selectAll();
    disk->editor()->insertPlainText(QStringLiteral("th\u00e9\n"));
    ASSERT_TRUE(disk->save());
    // The saved é is again the single byte 0xE9 and the LF line end stays LF.
    EXPECT_EQ(fileBytes(path), QByteArray("th\xE9\n"));

    // Export writes the current text, edited or not.
    disk->editor()->insertPlainText(QStringLiteral("more"));
    // The cursor sits after the replacement, so "more" is appended, unsaved; export still includes
    // it and uses the file's encoding.
    ASSERT_TRUE(disk->exportTo(dir.file(QStringLiteral("copy.txt"))));
    EXPECT_EQ(fileBytes(dir.file(QStringLiteral("copy.txt"))), QByteArray("th\xE9\nmore"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The close question comes only when the text differs from the saved content, and declining it
// still closes the tab.
TEST_F(ViewerWindowTest, TheCloseQuestionAndUndo) {
    const AttachId id = attach(QStringLiteral("notes.txt"), "abc");
    TextViewer* viewer = text(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}));
    ASSERT_TRUE(viewer);
    // Undo right after a change: nothing to save, no question.
    viewer->editor()->insertPlainText(QStringLiteral("x"));
    // Undoing back to the loaded text counts as unchanged, so save turns off.
    viewer->editor()->undo();
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    // The menu shows the editing keys; the text box still takes the key itself, once.
    EXPECT_EQ(viewer->findChild<QAction*>(QStringLiteral("ActionPaste"))->shortcut(), QKeySequence::Paste);
    QApplication::clipboard()->setText(QStringLiteral("Q"));
    // Shortcuts only act in the active window: without it the command could never take the key.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    viewer->editor()->setFocus();
    QTest::keyClick(viewer->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(viewer->editor()->toPlainText().count(QLatin1Char('Q')), 1);
    // Undoing the paste returns to the saved text, so the close below asks nothing.
    viewer->editor()->undo();
    window->closeViewer(viewer);
    EXPECT_TRUE(asked.isEmpty());

    viewer = text(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}));
    viewer->editor()->insertPlainText(QStringLiteral("new "));
    // Answering no closes the tab without saving, leaving the attachment as "abc".
    saveAnswer = false;
    window->closeViewer(viewer);
    EXPECT_EQ(asked, QStringList{"notes.txt"});
    EXPECT_EQ(*store.ReadAttachBytes(id), QByteArray("abc"));
    EXPECT_EQ(window->viewerCount(), 0);

    viewer = text(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}));
    viewer->editor()->insertPlainText(QStringLiteral("new "));
    saveAnswer = true;
    // Closing all attachment tabs asks the same question; yes saves "new " before "abc", since the
    // cursor starts at the beginning of the text.
    window->CloseAttachmentViewers();
    EXPECT_EQ(*store.ReadAttachBytes(id), QByteArray("new abc"));
}

// Switching to read-only asks about unsaved attachment tabs only, then disables their save while
// disk tabs keep theirs.
TEST_F(ViewerWindowTest, ReadOnlyAsksFirstThenStopsSaving) {
    const AttachId id = attach(QStringLiteral("notes.txt"), "abc");
    const QString path = writeFile(QStringLiteral("disk.txt"), "disk");
    TextViewer* viewer = text(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}));
    TextViewer* disk = text(window->OpenInViewer(std::nullopt, QStringLiteral("disk.txt"), path));
    ASSERT_TRUE(viewer && disk);
    viewer->editor()->insertPlainText(QStringLiteral("1"));
    disk->editor()->insertPlainText(QStringLiteral("2"));
    saveAnswer = false;
    // The viewers are switched before the knowledge base, while the pending change could still be
    // saved; the answer here is no.
    window->SetViewersReadOnly(true);
    ASSERT_TRUE(kb.SetReadOnly(true));
    EXPECT_EQ(asked, QStringList{"notes.txt"});
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    EXPECT_TRUE(disk->saveAction()->isEnabled());  // disk files can always save
    // Further edits do not turn save back on while read-only.
    viewer->editor()->insertPlainText(QStringLiteral("3"));
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    // Leaving read-only runs the other way round: knowledge base first, then the viewers, whose
    // kept changes can be saved again.
    ASSERT_TRUE(kb.SetReadOnly(false));
    window->SetViewersReadOnly(false);
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
}

TEST_F(ViewerWindowTest, BadInputStaysInItsTab) {
    const QString path = writeFile(QStringLiteral("fine.txt"), "fine");
    // Each open below returns a tab even when loading fails, so bad input never stops other tabs;
    // four tabs result.
    Viewer* fine = window->OpenInViewer(std::nullopt, QStringLiteral("fine.txt"), path);
    // A vanished attachment, a vanished disk file, an empty file.
    Viewer* missing = window->OpenInViewer(AttachId(424242), QStringLiteral("gone.txt"), {});
    Viewer* noFile =
        window->OpenInViewer(std::nullopt, QStringLiteral("nofile.txt"), dir.file(QStringLiteral("nofile.txt")));
    Viewer* empty =
        window->OpenInViewer(std::nullopt, QStringLiteral("empty.txt"), writeFile(QStringLiteral("empty.txt"), {}));
    ASSERT_TRUE(fine && missing && noFile && empty);
    EXPECT_EQ(window->viewerCount(), 4);
    // An empty file counts as loaded; only missing sources fail.
    EXPECT_TRUE(empty->loaded());
    EXPECT_TRUE(fine->loaded());
    // A failed tab shows a non-empty LoadError label and cannot save.
    for (Viewer* bad : {missing, noFile}) {
        EXPECT_FALSE(bad->loaded());
        auto* message = bad->findChild<QLabel*>(QStringLiteral("LoadError"));
        ASSERT_TRUE(message);
        EXPECT_FALSE(message->text().isEmpty());
        EXPECT_FALSE(bad->saveAction()->isEnabled());
    }

    // A large file with long lines loads whole.
    QByteArray big;
    // 100000 lines, each ending in a newline.
    for (int i = 0; i < 100000; ++i)
        big += "line " + QByteArray::number(i) + " of a large file\n";
    Viewer* large =
        window->OpenInViewer(std::nullopt, QStringLiteral("big.txt"), writeFile(QStringLiteral("big.txt"), big));
    ASSERT_TRUE(text(large));
    // 100000 lines plus the empty block after the final newline make 100001 blocks.
    EXPECT_EQ(text(large)->editor()->blockCount(), 100001);

    // Saving into an attachment that is gone fails and keeps the changes unsaved.
    const AttachId id = attach(QStringLiteral("x.txt"), "x");
    TextViewer* viewer = text(window->OpenInViewer(id, QStringLiteral("x.txt"), {}));
    // The attachment is deleted while its tab is open.
    ASSERT_TRUE(store.DeleteAttachments(note, {id}));
    viewer->editor()->insertPlainText(QStringLiteral("y"));
    // Saving fails and save stays on, so the edit is still marked unsaved.
    EXPECT_FALSE(viewer->save());
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
}

TEST_F(ViewerWindowTest, FindSearchesFromTheSelection) {
    // Offsets: "Alpha" 0, "beta" 6, "alphabet" 11, "Alpha" 20.
    const QString path = writeFile(QStringLiteral("f.txt"), "Alpha beta alphabet Alpha");
    TextViewer* viewer = text(window->OpenInViewer(std::nullopt, QStringLiteral("f.txt"), path));
    ASSERT_TRUE(viewer);
    // With these flags case is ignored and only whole words match, so the first hit is "Alpha" at
    // 0.
    EXPECT_TRUE(viewer->findText(QStringLiteral("alpha"), true, false, true));
    EXPECT_EQ(viewer->editor()->textCursor().selectionStart(), 0);
    EXPECT_TRUE(viewer->findText(QStringLiteral("alpha"), true, false, true));
    EXPECT_EQ(viewer->editor()->textCursor().selectionStart(), 20);  // whole words skip "alphabet"
    // Past the last hit the search does not wrap; it returns false and leaves the selection at 20.
    EXPECT_FALSE(viewer->findText(QStringLiteral("alpha"), true, false, true));
    EXPECT_EQ(viewer->editor()->textCursor().selectionStart(), 20);  // no hit changes nothing
    // With the other flags only lowercase "alpha" matches, and from the selection at 20 that is
    // "alphabet" at 11.
    EXPECT_TRUE(viewer->findText(QStringLiteral("alpha"), false, true, false));
    EXPECT_EQ(viewer->editor()->textCursor().selectionStart(), 11);
}

TEST_F(ViewerWindowTest, FontAndWordWrapCarryOverToTheNextTextViewer) {
    const AttachId id = attach(QStringLiteral("notes.txt"), "hello");
    const QString path = writeFile(QStringLiteral("disk.txt"), "disk");
    TextViewer* first = text(window->OpenInViewer(id, QStringLiteral("notes.txt"), {}));
    ASSERT_TRUE(first);
    // Word wrap is off by default.
    EXPECT_EQ(first->editor()->lineWrapMode(), QPlainTextEdit::NoWrap);  // the default

    QFont chosen = first->editor()->font();
    chosen.setFamily(QStringLiteral("Monospace"));
    chosen.setPointSize(17);
    chosen.setBold(true);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    first->setEditorFont(chosen);
    QAction* wrap = first->findChild<QAction*>(QStringLiteral("ActionWordWrap"));
    ASSERT_TRUE(wrap);
    wrap->trigger();
    EXPECT_EQ(first->editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    // A viewer opened later, even in a new window, starts with both.
    window = std::make_unique<ViewForm>(kb);
    // Replacing the window destroys the first viewer, so the font and wrap mode seen here come
    // from state that outlived it.
    TextViewer* next = text(window->OpenInViewer(std::nullopt, QStringLiteral("disk.txt"), path));
    ASSERT_TRUE(next);
    const QFont font = next->editor()->font();
    EXPECT_EQ(font.family(), chosen.family());
    EXPECT_EQ(font.pointSize(), 17);
    EXPECT_TRUE(font.bold() && font.italic() && font.underline() && font.strikeOut());
    EXPECT_EQ(next->editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QAction* nextWrap = next->findChild<QAction*>(QStringLiteral("ActionWordWrap"));
    ASSERT_TRUE(nextWrap);
    // The wrap action's check mark agrees with the restored wrap mode.
    EXPECT_TRUE(nextWrap->isChecked());

    // Switching wrapping off is kept as well.
    nextWrap->trigger();
    window = std::make_unique<ViewForm>(kb);
    TextViewer* last = text(window->OpenInViewer(std::nullopt, QStringLiteral("disk.txt"), path));
    ASSERT_TRUE(last);
    // Turning wrap off carries over too, and the font stays at 17 points.
    EXPECT_EQ(last->editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(last->editor()->font().pointSize(), 17);
}
