// The Insert menu on an editor, offscreen: its order, the Symbol dialog inserting the chosen
// character in one undo step, notes moving the caret between mark and note with the commands
// enabled to match, and a refused file reported without changing the text.

#include "common/SettingsStore.h"
#include "editor/insert/InsertActions.h"
#include "editor/insert/RecentSymbols.h"
#include "editor/insert/SymbolDialog.h"
#include "editor/insert/UnicodeBlocks.h"
#include "editor/note/NoteFootnotes.h"
#include "editor/view/NoteEditor.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;

namespace {

// Each test gets its own settings file in a temporary folder, a shown 600x400 window holding a
// NoteEditor with "Alpha Beta", and InsertActions whose messages are collected in messages instead
// of being shown.
class InsertActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the settings at the temporary file, so the recent-symbol list starts empty and
        // writes stay inside the test. TearDown points them away again.
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        editor = new NoteEditor(&window);
        window.resize(600, 400);
        editor->resize(600, 400);
        window.show();
        actions = new InsertActions(editor, &window);
        actions->setMessageSink([this](const QString&, const QString& message) { messages.append(message); });
        // Makes the inserting commands available. The note test later turns this off to show that
        // moving between mark and note does not depend on it.
        actions->setEditable(true);
        editor->setPlainText(QStringLiteral("Alpha Beta"));
    }
    void TearDown() override { settings::setStoreFile({}); }

    // Looks up an action by its short id, the part of objectName left after the seven-character
    // prefix that the menu test strips.
    QAction* action(const char* id) { return actions->action(QString::fromLatin1(id)); }
    void caretAt(int position) {
        QTextCursor c = editor->textCursor();
        c.setPosition(position);
        editor->setTextCursor(c);
    }

    test::TempDir dir;
    QWidget window;
    NoteEditor* editor = nullptr;
    InsertActions* actions = nullptr;
    QStringList messages;
};

}  // namespace

TEST_F(InsertActionsTest, MenuHoldsTheCommandsInOrder) {
    QStringList ids;
    for (QAction* a : actions->actions())
        ids.append(a->isSeparator() ? QStringLiteral("-") : a->objectName().mid(7));
    EXPECT_EQ(ids, (QStringList{"horizontalLine", "-", "symbol", "file", "softBreak", "anchor", "-", "pageBreak",
                                "removePageBreak", "-", "footnote", "endnote", "editNote", "returnToNote"}));
    EXPECT_EQ(action("pageBreak")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(action("footnote")->text(), QStringLiteral("&Footnote"));
    EXPECT_EQ(action("symbol")->text(), QStringLiteral("&Symbol..."));
}

TEST_F(InsertActionsTest, SymbolDialogInsertsTheChosenCharacter) {
    caretAt(5);
    bool dialogSeen = false;
    // trigger() blocks in the modal dialog's own event loop. The checks are therefore queued on a
    // zero-delay timer, which runs inside that loop, and dialogSeen proves they ran.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<SymbolDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("CodeEdit"));
        code->clear();
        // Typing the hex digits "20ac" chooses U+20AC, which updates the code label and the
        // preview.
        QTest::keyClicks(code, QStringLiteral("20ac"));
        EXPECT_EQ(dialog->codePoint(), char32_t(0x20AC));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("CodeText"))->text(), QStringLiteral("U+20AC"));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Preview"))->text(), QStringLiteral(u"€"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("InsertButton")), Qt::LeftButton);
    });
    action("symbol")->trigger();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral(u"Alpha€ Beta"));
    // The caret ends after the inserted character: position 5 plus one character gives 6.
    EXPECT_EQ(editor->textCursor().position(), 6);
    // Inserting also records the character as recent, in the temporary settings file.
    const QList<RecentSymbol> recent = readRecentSymbols();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.first().codePoint, char32_t(0x20AC));
    // One undo takes the whole insertion out.
    editor->document()->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Alpha Beta"));

    // The grid is used with the keys; the recent character is where the dialog starts.
    SymbolDialog again(editor->font().family(), &window);
    // A new dialog opens on the most recent character.
    EXPECT_EQ(again.codePoint(), char32_t(0x20AC));
    again.setBlock(unicodeBlockOf(0x41));
    auto* grid = again.findChild<QTableView*>(QStringLiteral("CharacterGrid"));
    // 0x20 + 2 rows × 16 + 1 = 0x41, so this cell position implies a grid 16 columns wide.
    grid->setCurrentIndex(grid->model()->index(2, 1));  // U+0041 in a table from U+0020
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(again.codePoint(), char32_t(0x42));
    // A surrogate code is refused, and the current choice stays at U+0042.
    EXPECT_FALSE(again.chooseCodePoint(0xD800));
    EXPECT_EQ(again.codePoint(), char32_t(0x42));
}

TEST_F(InsertActionsTest, NoteCommandsFollowTheCaret) {
    caretAt(5);
    EXPECT_FALSE(action("editNote")->isEnabled());
    EXPECT_FALSE(action("returnToNote")->isEnabled());
    // The mark goes in at position 5, and the caret moves into the new note's paragraph, after its
    // number "1 ".
    action("footnote")->trigger();
    // The caret waits in the new note's text.
    EXPECT_EQ(editor->textCursor().block().text(), QStringLiteral("1 "));
    EXPECT_TRUE(action("returnToNote")->isEnabled());
    EXPECT_FALSE(action("editNote")->isEnabled());
    // Footnote is disabled while the caret is inside note text.
    EXPECT_FALSE(action("footnote")->isEnabled());
    QTest::keyClicks(editor, QStringLiteral("note"));

    action("returnToNote")->trigger();
    // Mark position 5 plus the one-character mark "1" gives 6.
    EXPECT_EQ(editor->textCursor().position(), 6);  // right after "Alpha1"
    EXPECT_TRUE(action("editNote")->isEnabled());
    EXPECT_FALSE(action("returnToNote")->isEnabled());
    // Typed right after the mark, text stays text: the mark is not lengthened.
    QTest::keyClicks(editor, QStringLiteral("x"));
    // false means there was nothing to repair: the typed "x" is plain text, not part of the mark.
    EXPECT_FALSE(RenumberNotes(*editor->document()));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Alpha1x Beta\n\n1 note"));

    caretAt(6);
    // Turning editing off disables Footnote, but Edit Note and Return to Note stay enabled.
    actions->setEditable(false);  // moving between mark and note still works
    EXPECT_FALSE(action("footnote")->isEnabled());
    EXPECT_TRUE(action("editNote")->isEnabled());
    action("editNote")->trigger();
    EXPECT_EQ(editor->textCursor().block().text(), QStringLiteral("1 note"));
    // Position 2 in the block is just after the note's number prefix "1 ".
    EXPECT_EQ(editor->textCursor().positionInBlock(), 2);
    EXPECT_TRUE(action("returnToNote")->isEnabled());
}

TEST_F(InsertActionsTest, RefusedFileIsReportedAndChangesNothing) {
    QFile rtf(dir.file(QStringLiteral("letter.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("not rtf at all");
    rtf.close();
    // The content is checked, not just the extension: bad RTF is refused, and the message names
    // only the file, not its folder.
    const Status status = actions->insertFile(rtf.fileName());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, QStringLiteral("The file \"letter.rtf\" is damaged and cannot be inserted."));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Alpha Beta"));
    // No undo entry, so the refused insert left no trace at all.
    EXPECT_FALSE(editor->document()->isUndoAvailable());

    QFile text(dir.file(QStringLiteral("more.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("more\ntext");
    text.close();
    caretAt(10);
    ASSERT_TRUE(actions->insertFile(text.fileName()).ok());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Alpha Betamore\ntext"));
    // characterCount includes the document's closing paragraph separator, so minus one is the very
    // end of the text, after "text".
    EXPECT_EQ(editor->textCursor().position(), editor->document()->characterCount() - 1);
    editor->document()->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Alpha Beta"));
}
