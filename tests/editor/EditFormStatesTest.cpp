// What the editor pane shows and keeps as a user types, offscreen: formats switched on and off
// for the text typed next, the empty pane without a note, the zoom by Ctrl + wheel and the size
// of new notes.

#include "common/SettingsStore.h"
#include "editor/EditActions.h"
#include "editor/EditForm.h"
#include "editor/StyleActions.h"
#include "editor/page/PageActions.h"
#include "editor/page/PageThumbnails.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "i18n/LanguageMenu.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;

namespace {

// Each test gets a temporary directory holding the settings file, a new knowledge base with one
// note, and a 900 by 700 form that is shown and active.
class EditFormStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("notes.kvr")), prompts).ok());
        note = addNote(QStringLiteral("Note"));
        form = std::make_unique<EditForm>(kb);
        // Messages are discarded, and any question about saving is answered with Save.
        form->setMessageSink([](const QString&) {});
        form->setSaveQuestion([](const QString&) {
            return EditForm::SaveQuestionResult{AskSaveForm::Answer::Save, true};
        });
        form->LoadEditorPreferences();
        form->resize(900, 700);
        form->show();
        form->activateWindow();
        // Most tests send key clicks, so the window must be active before they start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        // The form is destroyed while the test's settings file is still the store, and only then
        // is the store reset.
        form.reset();
        settings::setStoreFile({});
    }

    // Inserts a node row directly into the database at parent 0, index 0, and returns its row id
    // for ShowNote.
    qint64 addNote(const QString& name) {
        EXPECT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, ?1, 0)", name)
                        .ok());
        return kv::test::database(kb).lastInsertId();
    }

    // QTextCursor::charFormat gives the format of the character before the position, so
    // formatAt(8) in "plain on off\nnext" reads the "n" of "on" at index 7.
    QTextCharFormat formatAt(int position) const {
        QTextCursor probe(form->editor()->document());
        probe.setPosition(position);
        return probe.charFormat();
    }

    test::TempDir dir;
    KnowledgeBase kb;
    qint64 note = 0;
    std::unique_ptr<EditForm> form;
};

}  // namespace

// Runs bold, italic and underline, each toggled once by its Ctrl shortcut and once by triggering
// the menu action, six runs in all.
TEST_F(EditFormStatesTest, SecondPressEndsTheFormatForNewText) {
    form->ShowNote(note);
    NoteEditor* editor = form->editor();
    editor->setFocus();
    const struct {
        const char* id;
        Qt::Key key;
        bool (*isOn)(const QTextCharFormat&);
    } toggles[] = {{"bold", Qt::Key_B, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
                   {"italic", Qt::Key_I, [](const QTextCharFormat& f) { return f.fontItalic(); }},
                   {"underline", Qt::Key_U, [](const QTextCharFormat& f) { return f.fontUnderline(); }}};
    for (const auto& t : toggles) {
        for (bool byMenu : {false, true}) {
            SCOPED_TRACE(std::string(t.id) + (byMenu ? " by menu" : " by key"));
            // Clearing between runs keeps a format left on by one run from carrying into the next.
            editor->clear();
            QAction* action = form->actions()->action(QLatin1String(t.id));
            const auto press = [&] {
                if (byMenu)
                    action->trigger();
                else
                    QTest::keyClick(editor, t.key, Qt::ControlModifier);
            };
            // The first press comes after "plain ", so only the characters typed after it should
            // get the format.
            QTest::keyClicks(editor, QStringLiteral("plain "));
            press();
            EXPECT_TRUE(action->isChecked());
            QTest::keyClicks(editor, QStringLiteral("on"));
            press();
            EXPECT_FALSE(action->isChecked()) << "the menu follows the caret";
            QTest::keyClicks(editor, QStringLiteral(" off"));
            // Return starts a new block, and the format must stay off in it.
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, QStringLiteral("next"));
            EXPECT_EQ(editor->toPlainText(), QStringLiteral("plain on off\nnext"));
            // With "plain on off\nnext", position 3 reads "a" of "plain", 11 reads "f" of "off"
            // and 16 reads "x" of "next".
            EXPECT_FALSE(t.isOn(formatAt(3)));
            EXPECT_TRUE(t.isOn(formatAt(8))) << "\"on\" keeps the format";
            EXPECT_FALSE(t.isOn(formatAt(11))) << "text after the second press is plain";
            EXPECT_FALSE(t.isOn(formatAt(16))) << "also on the next line";
            EXPECT_FALSE(action->isChecked());
        }
    }
}

// Types text, shows thumbnails and gets a caret status, then checks that ShowNoNote empties the
// text, the thumbnails and all three caret fields, and disables page setup.
TEST_F(EditFormStatesTest, NoNoteLeavesNothingOfTheLastOne) {
    form->ShowNote(note);
    QSignalSpy caret(form.get(), &EditForm::caretStatusChanged);
    QTest::keyClicks(form->editor(), QStringLiteral("text of the note"));
    form->pageActions()->action(QStringLiteral("thumbnails"))->trigger();
    QApplication::processEvents();
    auto* thumbnails = form->findChild<PageThumbnails*>();
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_GT(thumbnails->pageCount(), 0);
    // Typing must have sent at least one caret status whose field 1 is not empty, or the emptiness
    // checked below would prove nothing.
    ASSERT_FALSE(caret.isEmpty());
    EXPECT_FALSE(caret.last().at(1).toString().isEmpty());

    form->ShowNoNote();
    QApplication::processEvents();
    EXPECT_TRUE(form->editor()->toPlainText().isEmpty());
    EXPECT_EQ(thumbnails->pageCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(caret.last().at(i).toString().isEmpty()) << i;
    EXPECT_FALSE(form->pageActions()->action(QStringLiteral("pageSetup"))->isEnabled());
}

// One wheel notch of 120 changes the zoom by 10, snapped to a multiple of 10. For example, a start
// of 95 gives 100, then minus 240 (two notches) gives 80.
TEST_F(EditFormStatesTest, CtrlWheelZoomsThePage) {
    form->ShowNote(note);
    QWidget* viewport = form->editor()->viewport();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    const int start = form->pageActions()->zoomPercent();
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(form->pageActions()->zoomPercent(), start / 10 * 10 + 10);
    wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(form->pageActions()->zoomPercent(), start / 10 * 10 - 10);
    // A 60 delta is half a notch, so the zoom stays put until the rest of the notch arrives.
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(form->pageActions()->zoomPercent(), start / 10 * 10 - 10) << "half a notch waits";
    const int zoom = form->pageActions()->zoomPercent();
    // Without Ctrl the wheel must not change the zoom.
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(form->pageActions()->zoomPercent(), zoom) << "the plain wheel scrolls";
}

TEST_F(EditFormStatesTest, NewNotesUseTheDocumentSize) {
    // Offscreen there is no desktop font: the toolkit's 9 pt control size must not be taken.
    form->ShowNote(note);
    EXPECT_GE(form->editor()->document()->defaultFont().pointSize(), 10);
}

// Sets a heading from the style box, adds a named user style, saves the note, then reloads it and
// checks that the style belongs to the note and that the box follows the caret.
TEST_F(EditFormStatesTest, StylesFromTheBoxAreStoredWithTheNote) {
    form->ShowNote(note);
    StyleActions* styles = form->styleActions();
    QComboBox* box = styles->styleBox();
    EXPECT_EQ(box->objectName(), QStringLiteral("StyleCmb"));
    QTest::keyClicks(form->editor(), QStringLiteral("Chapter"));
    box->setCurrentIndex(box->findData(QStringLiteral("heading2")));
    // QComboBox emits activated only on user interaction, so setCurrentIndex alone does not apply
    // the style; the signal is emitted by hand.
    emit box->activated(box->currentIndex());
    EXPECT_EQ(form->editor()->textCursor().blockFormat().headingLevel(), 2);
    EXPECT_TRUE(styles->action(QStringLiteral("heading2"))->isChecked());
    QTest::keyClick(form->editor(), Qt::Key_Return);
    // After Return the new block is normal text: level 0 and not bold.
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("normal")) << "a heading is followed by normal text";
    EXPECT_EQ(form->editor()->textCursor().blockFormat().headingLevel(), 0);
    QTest::keyClicks(form->editor(), QStringLiteral("text"));
    EXPECT_NE(form->editor()->textCursor().charFormat().fontWeight(), QFont::Bold);
    styles->setNamePrompt([] { return std::optional<QString>(QStringLiteral("Remark")); });
    styles->action(QStringLiteral("addStyle"))->trigger();
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("user:Remark"));
    ASSERT_TRUE(form->SaveNote(false));

    form->ShowNoNote();
    // With no note shown, the user style saved with the note must be gone from the sheet.
    EXPECT_EQ(styles->sheet().find(QStringLiteral("user:Remark")), nullptr) << "the note's own styles went with it";
    form->ShowNote(note);
    ASSERT_NE(styles->sheet().find(QStringLiteral("user:Remark")), nullptr);
    // ShowNote puts the caret at the start, in the "Chapter" heading block.
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("heading2")) << "the caret is at the start again";
    form->editor()->moveCursor(QTextCursor::End);
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("user:Remark"));
    // Clear format puts the block at the caret back to the normal style.
    styles->action(QStringLiteral("clearFormat"))->trigger();
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("normal"));
}

// Switches the language to German and checks that the three caret fields, page, line and column,
// are rewritten with German labels and number formatting.
TEST_F(EditFormStatesTest, CaretFieldsFollowTheLanguage) {
    form->ShowNote(note);
    QSignalSpy caret(form.get(), &EditForm::caretStatusChanged);
    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("German")));
    QApplication::processEvents();
    ASSERT_FALSE(caret.isEmpty());
    // Fields 1 and 2 must not contain a dot as a decimal separator.
    for (int i = 1; i < 3; ++i)
        EXPECT_FALSE(caret.last().at(i).toString().contains(u'.')) << "German writes a decimal comma";
    EXPECT_TRUE(caret.last().at(0).toString().startsWith(QStringLiteral("Seite")))
        << caret.last().at(0).toString().toStdString();
    EXPECT_TRUE(caret.last().at(1).toString().startsWith(QStringLiteral("Zeile")));
    EXPECT_TRUE(caret.last().at(2).toString().startsWith(QStringLiteral("Spalte")));
    // English is restored so later tests in the same process see English text.
    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("English (US)")));
}
