// The editing cycle of EditForm, offscreen: the save question, switching notes, setting up a
// never-edited note, read-only, damaged notes, pasted pictures and the commands' states.

#include "common/SettingsStore.h"
#include "editor/EditActions.h"
#include "editor/EditForm.h"
#include "editor/StyleActions.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteText.h"
#include "editor/note/NoteTextDocument.h"
#include "editor/view/NoteEditor.h"
#include "rtf/RtfReader.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;
using Answer = AskSaveForm::Answer;

namespace {

// Each test gets a fresh knowledge base file in a temporary directory holding two notes. It also
// gets a shown EditForm whose save question and message sink are replaced by lambdas. The lambdas
// record what was asked and said, and answer with the fixture's answer and keepConfirming fields.
class EditFormTest : public ::testing::Test {
protected:
    // The settings store is pointed at a file in the temporary directory before anything else, so
    // settings the form reads and writes (such as AskSave) stay inside this test. makeForm runs
    // last because the form is built on the knowledge base and loads preferences from it, so the
    // base must already be open.
    void SetUp() override {
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        path = dir.file(QStringLiteral("notes.kvr"));
        open();
        first = addNote(QStringLiteral("First"));
        second = addNote(QStringLiteral("Second"));
        makeForm();
    }
    // The form is destroyed while the settings file is still set. Only then is the store file
    // cleared, so the next test does not start on this directory.
    void TearDown() override {
        form.reset();
        settings::setStoreFile({});
    }

    // Opens or creates the knowledge base at path. The askNewPassword prompt answers with a
    // default NewPassword, so a new file is created without a dialog. ASSERT_TRUE inside a void
    // helper only returns from this helper, so a failed open does not stop the calling test by
    // itself.
    void open() {
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
    }

    // Builds the form against the current kb, so it can be called again after the base is
    // reopened. The save question reads answer and keepConfirming when it is asked, not when it is
    // installed, so tests set them just before the call that leads to the question. Each question
    // appends the note's name to questions, which lets tests count the questions and see which
    // note was asked about.
    void makeForm() {
        form = std::make_unique<EditForm>(kb);
        form->setSaveQuestion([this](const QString& name) {
            questions.append(name);
            return EditForm::SaveQuestionResult{answer, keepConfirming};
        });
        form->setMessageSink([this](const QString& message) { messages.append(message); });
        form->LoadEditorPreferences();
        form->show();
    }

    // Inserts a note row straight through SQL and returns its new ID. No note text is written, so
    // the note starts with nothing stored, which the never-edited and read-only tests rely on.
    qint64 addNote(const QString& name) {
        EXPECT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, ?1, 0)", name)
                        .ok());
        return kv::test::database(kb).lastInsertId();
    }

    // Types through real key events at the end of the text, so the editor's read-only state and
    // modification tracking act as they would for a user. Focus is set first so that the
    // keystrokes reach the editor.
    void type(const QString& text) {
        form->editor()->setFocus();
        form->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->editor(), text);
    }

    QString storedText(qint64 id) {
        auto blob = ReadNoteText(kb, id);
        auto note = LoadNoteDocument(blob.valueOr({}));
        if (!note)
            return QStringLiteral("<none>");
        QTextDocument doc;
        doc.setHtml(note->bodyHtml);
        return doc.toPlainText();
    }

    test::TempDir dir;
    QString path;
    KnowledgeBase kb;
    // IDs of the two notes added in SetUp. The tests read a currentNoteId of 0 as no note being
    // shown.
    qint64 first = 0, second = 0;
    std::unique_ptr<EditForm> form;
    // What the save question answers; the default Save can be changed by a test before the call
    // that asks.
    Answer answer = Answer::Save;
    // Handed back as the state of the dialog's Confirm changes box along with the answer.
    bool keepConfirming = true;
    QStringList questions;
    QStringList messages;
};

}  // namespace

// Each case starts on first with typed text and then asks to switch to second. The table gives
// whether the switch happens and whether the text reaches the knowledge base. Whatever the answer,
// the box state is applied, so in the last case Cancel still turns Confirm changes off.
TEST_F(EditFormTest, SaveQuestionAnswers) {
    const struct {
        const char* name;
        Answer answer;
        bool keepConfirming;
        bool switched;
        bool saved;
    } cases[] = {
        {"OK saves and switches", Answer::Save, true, true, true},
        {"No discards and switches", Answer::DontSave, true, true, false},
        {"Cancel stays on the note", Answer::Cancel, true, false, false},
        {"unchecking the box counts even on Cancel", Answer::Cancel, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirm changes is turned back on each round, because the previous case may have
        // unchecked it.
        form->askSaveAction()->setChecked(true);
        form->ShowNote(first);
        ASSERT_EQ(form->currentNoteId(), first);
        type(QStringLiteral("typed"));
        ASSERT_TRUE(form->isModified());
        ASSERT_TRUE(form->saveAction()->isEnabled());

        answer = c.answer;
        keepConfirming = c.keepConfirming;
        questions.clear();
        // When the switch is refused, the form emits nodeRequested for the note it stayed on, so a
        // tree showing the selection can move back. For Cancel, one signal carrying first is
        // expected; for a completed switch there is none.
        QSignalSpy back(form.get(), &EditForm::nodeRequested);
        form->ShowNote(second);

        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions.first(), QStringLiteral("First"));
        EXPECT_EQ(form->currentNoteId(), c.switched ? second : first);
        EXPECT_EQ(back.size(), c.switched ? 0 : 1);
        if (!c.switched) {
            EXPECT_EQ(back.first().first().toLongLong(), first);
            EXPECT_TRUE(form->editor()->toPlainText().contains(QStringLiteral("typed")));
        }
        EXPECT_EQ(storedText(first).contains(QStringLiteral("typed")), c.saved);
        // The box state reaches both the form and the stored AskSave setting. The setting is read
        // with true as the fallback, so a missing key would count as still confirming.
        EXPECT_EQ(form->confirmChanges(), c.keepConfirming);
        EXPECT_EQ(settings::ReadBool(QStringLiteral("Settings"), QStringLiteral("AskSave"), true), c.keepConfirming);

        // Back to a clean state on the first note with nothing stored.
        answer = Answer::DontSave;
        // DontSave lets ShowNoNote leave the note without storing the typed text. The stored text
        // is then emptied, so the next case checks saved against a note with nothing in it.
        form->ShowNoNote();
        ASSERT_TRUE(WriteNoteText(kb, first, {}).ok());
    }
}

// With Confirm changes off, leaving a modified note saves it silently. Text typed across three
// switches ends up in the right notes and survives a close and reopen of the file.
TEST_F(EditFormTest, SwitchingNotesNeverLosesText) {
    form->askSaveAction()->setChecked(false);
    form->ShowNote(first);
    type(QStringLiteral("alpha"));
    form->ShowNote(second);
    type(QStringLiteral("beta"));
    form->ShowNote(first);
    EXPECT_TRUE(questions.isEmpty()) << "with Confirm changes off the save is silent";
    EXPECT_EQ(form->editor()->toPlainText(), QStringLiteral("alpha"));
    type(QStringLiteral(" gamma"));
    // Closing the window leaves the note the same way.
    EXPECT_TRUE(form->mayLeaveNote());
    // After mayLeaveNote succeeds, no note is current, which reads as ID 0.
    EXPECT_EQ(form->currentNoteId(), 0);

    // The form is dropped and the base closed and reopened, so the checks read what was written to
    // the file.
    form.reset();
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    open();
    EXPECT_EQ(storedText(first), QStringLiteral("alpha gamma"));
    EXPECT_EQ(storedText(second), QStringLiteral("beta"));

    // Focusing the same note again does nothing; Cancel on closing keeps the note.
    makeForm();
    // With Confirm changes on, showing the note that is already shown asks nothing. The "!" typed
    // stays pending for the Cancel check below.
    form->askSaveAction()->setChecked(true);
    form->ShowNote(first);
    type(QStringLiteral("!"));
    form->ShowNote(first);
    EXPECT_TRUE(questions.isEmpty());
    answer = Answer::Cancel;
    // With Cancel, mayLeaveNote answers false and leaves the note current and still modified, with
    // nothing stored.
    EXPECT_FALSE(form->mayLeaveNote());
    EXPECT_EQ(form->currentNoteId(), first);
    EXPECT_TRUE(form->isModified());
}

// A large note loads in the background: the form answers at once, says it is loading, and a
// switch to another note meanwhile shows that note and leaves the large one as it was stored.
TEST_F(EditFormTest, SwitchingNotesDuringALoadShowsTheSecondNoteAndKeepsTheFirst) {
    // The body is 8000 copies of a formatted paragraph. The test relies on this being large enough
    // that ShowNote loads it in the background, as the isLoadingNote assertion below checks.
    NoteDocument large = newNoteDocument({});
    large.bodyHtml =
        bodyHtmlFromSource(QStringLiteral("<p>A large note with <b>bold</b> words in it.</p>").repeated(8000),
                           NoteSourceKind::Html, large.layout);
    // The exact stored bytes are kept, to show later that neither the abandoned load nor the
    // switch rewrote the note.
    const QByteArray stored = SaveNoteDocument(large);
    ASSERT_TRUE(WriteNoteText(kb, first, stored).ok());
    NoteDocument small = newNoteDocument({});
    small.bodyHtml = bodyHtmlFromSource(QStringLiteral("second note"), NoteSourceKind::PlainText, small.layout);
    ASSERT_TRUE(WriteNoteText(kb, second, SaveNoteDocument(small)).ok());
    // Confirm changes is off, so any save on switching would happen without a question. Only the
    // byte comparison below can show that nothing was saved.
    form->askSaveAction()->setChecked(false);
    QSignalSpy status(form.get(), &EditForm::statusTextChanged);
    QSignalSpy loaded(form.get(), &EditForm::noteLoaded);

    form->ShowNote(first);
    ASSERT_TRUE(form->isLoadingNote());
    EXPECT_EQ(form->currentNoteId(), first);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().first().toString(), QStringLiteral("Loading the document..."));
    // While the load runs, the editor is read-only. Typing therefore does not mark the note
    // modified, and SaveNote refuses with false.
    EXPECT_TRUE(form->editor()->isReadOnly());
    type(QStringLiteral("typed while loading"));
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(form->SaveNote(false));

    // Switching during the load ends the loading state at once and shows the small note.
    form->ShowNote(second);
    EXPECT_FALSE(form->isLoadingNote());
    // Waiting for the global thread pool and then handling events lets any late result of the
    // first load be delivered. The checks after it show that result does not replace the second
    // note, and leaves the status text empty.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->currentNoteId(), second);
    EXPECT_EQ(form->editor()->toPlainText(), QStringLiteral("second note"));
    EXPECT_EQ(status.last().first().toString(), QString());
    EXPECT_EQ(ReadNoteText(kb, first).valueOr({}), stored);
    EXPECT_TRUE(questions.isEmpty());

    // Back on the large note: it arrives whole, as it was stored, and can be edited.
    loaded.clear();
    form->ShowNote(first);
    // This time the load is allowed to finish, waiting up to 20 seconds for isLoadingNote to turn
    // false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoadingNote(); }, 20000));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.first().first().toLongLong(), first);
    // The document's stored HTML must equal the original body exactly. The load itself leaves no
    // undo history and no modified flag, and the editor becomes writable again.
    EXPECT_EQ(storedHtmlOf(*form->editor()->document()), large.bodyHtml);
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(form->editor()->document()->isUndoAvailable());
    EXPECT_FALSE(form->editor()->isReadOnly());
    EXPECT_TRUE(form->styleActions()->styleBox()->isEnabled()) << "styles come back with the text";
    type(QStringLiteral("!"));
    EXPECT_TRUE(form->isModified());
    form->ShowNote(second);
    // Leaving with Confirm changes off saves silently. The typed "!" lands at the end of the last
    // paragraph.
    EXPECT_TRUE(storedText(first).endsWith(QStringLiteral("in it.!")));
}

// A note with no stored text is set up when first shown. A full set of page properties and the
// default font from settings are written to the knowledge base at once, with no message, and the
// form still counts the note as unmodified with Save disabled.
TEST_F(EditFormTest, NeverEditedNoteIsSetUpAndStoredAtOnce) {
    // The default font is written to settings before ShowNote, so the new note takes Serif at 13
    // points. The 13 then shows both in the stored layout and in the editor's document font.
    settings::WriteString(QStringLiteral("DefaultFont"), QStringLiteral("Name"), QStringLiteral("Serif"));
    settings::WriteInteger(QStringLiteral("DefaultFont"), QStringLiteral("Size"), 13);
    // valueOr("x") makes a failed read count as non-empty, so this passes only when the read
    // succeeds with nothing stored.
    ASSERT_TRUE(ReadNoteText(kb, first).valueOr("x").isEmpty());
    QSignalSpy status(form.get(), &EditForm::statusTextChanged);
    form->ShowNote(first);
    EXPECT_TRUE(messages.isEmpty());
    auto note = LoadNoteDocument(ReadNoteText(kb, first).valueOr({}));
    ASSERT_TRUE(note.ok());
    for (const char* name : {"ViewMode", "ZoomMode", "PageFormat", "PageNoVisible", "PageNoFirst", "PageNoFromNumber",
                             "PageNoHAlign", "PageNoVAlign", "PageNoFontName", "PageNoFontSize"})
        EXPECT_TRUE(note->hasProperty(QLatin1String(name))) << name;
    // The page number font is Tahoma, separate from the body's default font taken from settings.
    EXPECT_EQ(note->property(QStringLiteral("PageNoFontName")), QStringLiteral("Tahoma"));
    EXPECT_EQ(note->layout.defaultFontName, QStringLiteral("Serif"));
    EXPECT_EQ(note->layout.defaultFontSize, 13);
    EXPECT_EQ(form->editor()->document()->defaultFont().pointSize(), 13);
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(form->saveAction()->isEnabled());

    // The first keystroke sets the status to "Modified"; triggering the save action stores the
    // text and clears the status.
    type(QStringLiteral("x"));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().first().toString(), QStringLiteral("Modified"));
    form->saveAction()->trigger();
    EXPECT_EQ(status.last().first().toString(), QString());
    EXPECT_EQ(storedText(first), QStringLiteral("x"));

    // Reopening and saving again in the editor itself gives the same bytes.
    const QByteArray saved = ReadNoteText(kb, first).valueOr({});
    // Switching away and back reloads the note from storage. Saving it again must give the same
    // bytes as the earlier save, so a load followed by a save changes nothing.
    form->ShowNote(second);
    form->ShowNote(first);
    ASSERT_TRUE(form->SaveNote(false));
    EXPECT_EQ(ReadNoteText(kb, first).valueOr({}), saved);
}

// The ReadOnly flag is written and the file reopened so that KnowledgeBase picks it up. The form
// is dropped before the close and rebuilt against the reopened base.
TEST_F(EditFormTest, ReadOnlyKnowledgeBaseAsksNothingAndWritesNothing) {
    form.reset();
    ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnly"), true).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    open();
    ASSERT_TRUE(kb.isReadOnly());
    makeForm();
    QSignalSpy status(form.get(), &EditForm::statusTextChanged);

    form->ShowNote(first);
    // On a read-only base the editor is read-only, so typing changes nothing. Editing commands
    // such as bold and paste are disabled, while selectAll stays available.
    EXPECT_TRUE(form->editor()->isReadOnly());
    type(QStringLiteral("typed"));
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(form->actions()->action(QStringLiteral("bold"))->isEnabled());
    EXPECT_FALSE(form->actions()->action(QStringLiteral("paste"))->isEnabled());
    EXPECT_TRUE(form->actions()->action(QStringLiteral("selectAll"))->isEnabled());
    // Switching away and saving preferences on a read-only base asks nothing and reports nothing.
    // The never-edited note is not set up, and the "missing" fallback shows ShowGridLines was
    // never written.
    form->ShowNote(second);
    form->SaveEditorPreferences();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(ReadNoteText(kb, first).valueOr("x").isEmpty()) << "a never-edited note is not set up";
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("ShowGridLines"), QStringLiteral("missing")), QStringLiteral("missing"));
    EXPECT_EQ(form->saveAction()->isEnabled(), false);
}

// SetEditorReadOnly(true) stores the pending text before locking the editor. It also writes the
// editor preferences, so ShowGridLines appears in the knowledge base.
TEST_F(EditFormTest, BecomingReadOnlySavesPendingTextFirst) {
    form->askSaveAction()->setChecked(false);
    form->ShowNote(first);
    type(QStringLiteral("pending"));
    form->SetEditorReadOnly(true);
    EXPECT_EQ(storedText(first), QStringLiteral("pending"));
    EXPECT_TRUE(form->editor()->isReadOnly());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("ShowGridLines")), QStringLiteral("-1"));
    form->SetEditorReadOnly(false);
    EXPECT_FALSE(form->editor()->isReadOnly());
}

TEST_F(EditFormTest, DamagedNoteIsReportedAndNeverOverwritten) {
    // An eight-byte header followed by junk. The explicit length of 23 keeps the zero bytes that
    // reading it as a C string would stop at.
    const QByteArray damaged("KVNT\x01\x00\x00\x00garbage-garbage", 23);
    ASSERT_TRUE(WriteNoteText(kb, first, damaged).ok());
    form->askSaveAction()->setChecked(false);
    // A note that does not load is reported once through the message sink.
    form->ShowNote(first);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("An error occurred. The Document was not loaded."));
    type(QStringLiteral("typed"));
    // Typing, calling SaveNote and leaving with silent saving on must all leave the damaged bytes
    // exactly as stored.
    form->SaveNote(false);
    form->ShowNote(second);
    EXPECT_EQ(ReadNoteText(kb, first).valueOr({}), damaged);

    // Once the node row is deleted, showing the same ID reports it as not found instead.
    ASSERT_TRUE(kv::test::database(kb).run("DELETE FROM NODE WHERE ID = ?1", first).ok());
    messages.clear();
    form->ShowNote(first);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("ID not found."));
}

// Pasting an image stores it as an attachment of the note, and the body refers to it by name.
// Reloading shows the stored picture; if the attachment is deleted, the missing-picture mark is
// shown and the name is still kept on save.
TEST_F(EditFormTest, PastedPictureBecomesAnAttachmentAndLoadsAgain) {
    form->askSaveAction()->setChecked(false);
    form->ShowNote(first);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0x10, 0x80, 0xF0));
    QApplication::clipboard()->setImage(image);
    QSignalSpy added(form.get(), &EditForm::attachmentsAdded);
    form->actions()->action(QStringLiteral("paste"))->trigger();
    ASSERT_EQ(added.size(), 1);
    // The newest type-0 attachment under the note is taken as the pasted picture. The fallback of
    // 0 makes "no attachment" fail the ASSERT_GT below.
    const qint64 attachId = kv::test::database(kb)
                                .queryInt("SELECT MAX(ID) FROM ATTACH WHERE ParentID = ?1 AND TYP = 0", 0, first)
                                .valueOr(0);
    ASSERT_GT(attachId, 0);
    ASSERT_TRUE(form->SaveNote(false));

    auto note = LoadNoteDocument(ReadNoteText(kb, first).valueOr({}));
    ASSERT_TRUE(note.ok());
    // The body names the picture through attachmentPictureName of the attachment ID with ".png".
    EXPECT_TRUE(note->bodyHtml.contains(attachmentPictureName(attachId, QStringLiteral(".png"))))
        << qPrintable(note->bodyHtml);

    // Switching away and back reloads from storage. The picture's size, 8 by 6, tells the real
    // image apart from the missing mark.
    form->ShowNote(second);
    form->ShowNote(first);
    const QString name = attachmentPictureName(attachId, QStringLiteral(".png"));
    const QImage loaded =
        form->editor()->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), image.size()) << "the picture comes back from the attachment, not the missing mark";

    // A picture whose attachment is gone keeps its name and shows the mark.
    ASSERT_TRUE(kv::test::database(kb).run("DELETE FROM ATTACH WHERE ID = ?1", attachId).ok());
    // The attachment row was just deleted, so the reload finds nothing for the name and the mark
    // is shown. Saving after an edit must still keep the name in the body instead of dropping the
    // picture.
    form->ShowNote(second);
    form->ShowNote(first);
    const QImage mark = form->editor()->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    EXPECT_EQ(mark, NoteTextDocument::missingPictureMark());
    type(QStringLiteral("more"));
    ASSERT_TRUE(form->SaveNote(false));
    EXPECT_TRUE(LoadNoteDocument(ReadNoteText(kb, first).valueOr({}))->bodyHtml.contains(name));
}

// Commands are disabled when no note is shown. With a note and a selection, each command acts on
// the selected text, and bold's checked state follows the caret.
TEST_F(EditFormTest, CommandsFollowTheCaretAndTheNote) {
    EXPECT_FALSE(form->actions()->action(QStringLiteral("bold"))->isEnabled()) << "no note, no commands";
    form->ShowNote(first);
    type(QStringLiteral("word"));
    form->editor()->selectAll();
    QAction* bold = form->actions()->action(QStringLiteral("bold"));
    ASSERT_TRUE(bold->isEnabled());
    bold->trigger();
    EXPECT_EQ(form->editor()->textCursor().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(bold->isChecked());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->editor()->setFocus();
    QTest::keyClick(form->editor(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(form->editor()->textCursor().charFormat().fontItalic()) << "Ctrl+I";
    form->actions()->action(QStringLiteral("alignCenter"))->trigger();
    EXPECT_TRUE(form->editor()->textCursor().blockFormat().alignment() & Qt::AlignHCenter);
    form->actions()->action(QStringLiteral("caseUpper"))->trigger();
    EXPECT_EQ(form->editor()->toPlainText(), QStringLiteral("WORD"));
    // Undo reverts only the case change, so the text goes from "WORD" back to "word" while the
    // formatting steps before it stay.
    form->actions()->action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(form->editor()->toPlainText(), QStringLiteral("word"));
    form->actions()->action(QStringLiteral("bullets"))->trigger();
    EXPECT_NE(form->editor()->textCursor().currentList(), nullptr);

    // Every action's visible text must be real text rather than a raw "editor." key. Separators
    // are skipped because they carry no text.
    for (QAction* a : form->editActions() + form->formatActions() + form->paragraphActions())
        if (!a->isSeparator())
            EXPECT_FALSE(a->text().startsWith(QStringLiteral("editor."))) << qPrintable(a->objectName());
}

TEST_F(EditFormTest, PastedHtmlKeepsFormattingAndItsEmbeddedPicturesBecomeAttachments) {
    form->ShowNote(first);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
    // here.
    auto* data = new QMimeData;
    // The picture travels inside the HTML as a base64 data URL, the way a browser copy can carry
    // it.
    data->setHtml(QStringLiteral("<p>from a <b>browser</b> <img src=\"data:image/png;base64,%1\"></p>")
                      .arg(QString::fromLatin1(png.toBase64())));
    data->setText(QStringLiteral("from a browser"));
    QApplication::clipboard()->setMimeData(data);
    form->actions()->action(QStringLiteral("paste"))->trigger();

    // Bold from the pasted HTML survives as font-weight:700 in the editor's HTML.
    EXPECT_TRUE(form->editor()->toHtml().contains(QStringLiteral("font-weight:700")));
    const qint64 attachId = kv::test::database(kb)
                                .queryInt("SELECT MAX(ID) FROM ATTACH WHERE ParentID = ?1 AND TYP = 0", 0, first)
                                .valueOr(0);
    ASSERT_GT(attachId, 0);
    // The attachment holds exactly the PNG bytes decoded from the data URL, and the editor refers
    // to it by its attachment name.
    EXPECT_EQ(readAttachmentFile(kb, attachId).valueOr({}), png);
    EXPECT_TRUE(form->editor()->toHtml().contains(attachmentPictureName(attachId, QStringLiteral(".png"))));

    // pasteText takes only the plain text from the same clipboard, so the note ends with the text
    // version.
    form->actions()->action(QStringLiteral("pasteText"))->trigger();
    EXPECT_TRUE(form->editor()->toPlainText().endsWith(QStringLiteral("from a browser")));
}

// When RTF, HTML and text are all offered, paste takes the RTF with its colour, bold and picture.
// A copy from the editor carries RTF as well, and pasting that copy back reuses the existing
// attachment.
TEST_F(EditFormTest, PastedRtfWinsOverHtmlAndCopiesCarryRtf) {
    form->ShowNote(first);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A word processor offers RTF, HTML and text; RTF keeps the most.
    auto* data = new QMimeData;
    // The RTF holds a colour table, an italic coloured word, a bold word and the PNG in hex. The
    // HTML and text versions say something else, so the checks can tell which one was used.
    data->setData(QStringLiteral("text/rtf"),
                  "{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}{\\cf1\\i from} a "
                  "{\\b word} processor {\\pict\\pngblip " +
                      png.toHex() + "}\\par}");
    data->setHtml(QStringLiteral("<p>html version</p>"));
    data->setText(QStringLiteral("text version"));
    QApplication::clipboard()->setMimeData(data);
    form->actions()->action(QStringLiteral("paste"))->trigger();
    QTextDocument* document = form->editor()->document();
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("from a word processor")));
    EXPECT_EQ(document->find(QStringLiteral("word")).charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(document->find(QStringLiteral("from")).charFormat().foreground().color(), QColor(200, 0, 0));
    const qint64 attachId = kv::test::database(kb)
                                .queryInt("SELECT MAX(ID) FROM ATTACH WHERE ParentID = ?1 AND TYP = 0", 0, first)
                                .valueOr(0);
    ASSERT_GT(attachId, 0);
    EXPECT_EQ(readAttachmentFile(kb, attachId).valueOr({}), png);
    EXPECT_TRUE(form->editor()->toHtml().contains(attachmentPictureName(attachId, QStringLiteral(".png"))));

    // A copy goes out as RTF too, its picture inside.
    form->editor()->selectAll();
    // Copying the whole note must put text/rtf on the clipboard. It is read back with rtf::readRtf
    // into a separate document, which must hold the text and exactly one picture with the original
    // PNG bytes.
    form->editor()->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")));
    QTextDocument back;
    const Result<rtf::RtfExtras> read = rtf::readRtf(copied->data(QStringLiteral("text/rtf")), back);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("from a word processor")));
    ASSERT_EQ(read->pictures.size(), 1);
    EXPECT_EQ(read->pictures.first().data, png);
    // Pasted back here it keeps the picture's name instead of storing it again.
    form->editor()->moveCursor(QTextCursor::End);
    // Pasting that copy back at the end adds no second attachment; the count under the note stays
    // at 1.
    form->actions()->action(QStringLiteral("paste"))->trigger();
    EXPECT_EQ(kv::test::database(kb)
                  .queryInt("SELECT COUNT(*) FROM ATTACH WHERE ParentID = ?1 AND TYP = 0", 0, first)
                  .valueOr(0),
              1);
}

// Each button sets its own answer, and the Confirm changes box is read whatever the answer, Cancel
// included. The box starts checked, and OK is the default button.
TEST(AskSaveForm, ButtonsAnswerAndTheBoxIsReadWhateverTheAnswer) {
    const struct {
        const char* button;
        Answer answer;
    } cases[] = {{"OkButton", Answer::Save}, {"NoButton", Answer::DontSave}, {"CancelButton", Answer::Cancel}};
    for (const auto& c : cases) {
        // A fresh dialog for each case, so each starts with the box checked and no answer given.
        AskSaveForm dialog(QStringLiteral("My note"));
        EXPECT_TRUE(
            dialog.findChild<QLabel*>(QStringLiteral("QuestionLabel"))->text().contains(QStringLiteral("\"My note\"")));
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("ConfirmCheck"));
        ASSERT_TRUE(box->isChecked());
        box->setChecked(false);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OkButton"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        dialog.findChild<QPushButton*>(QLatin1String(c.button))->click();
        EXPECT_EQ(dialog.answer(), c.answer) << c.button;
        EXPECT_FALSE(dialog.confirmChanges());
    }
}

TEST_F(EditFormTest, FontBoxesApplyOnlyWhatTheyCanAndFollowTheCaret) {
    form->ShowNote(first);
    type(QStringLiteral("word"));
    form->editor()->selectAll();
    QComboBox* size = form->actions()->fontSizeBox();
    size->setEditText(QStringLiteral("18"));
    // Emitting returnPressed on the box's line edit applies the typed size, as Enter would.
    emit size->lineEdit()->returnPressed();
    EXPECT_EQ(form->editor()->textCursor().charFormat().fontPointSize(), 18);
    // Only digits reach the size box.
    size->lineEdit()->clear();
    // Typing "1x2" leaves "12", because the size box refuses anything but digits.
    QTest::keyClicks(size->lineEdit(), QStringLiteral("1x2"));
    EXPECT_EQ(size->lineEdit()->text(), QStringLiteral("12"));

    QFontComboBox* name = form->actions()->fontNameBox();
    // The first family in the box is used as one that is known to exist.
    const QString family = name->itemText(0);
    // An unknown family name is not applied to the selection.
    name->setEditText(QStringLiteral("No Such Font Family"));
    emit name->lineEdit()->returnPressed();
    EXPECT_NE(form->editor()->textCursor().charFormat().fontFamilies().toStringList(),
              QStringList{QStringLiteral("No Such Font Family")});
    name->setEditText(family);
    emit name->lineEdit()->returnPressed();
    EXPECT_EQ(form->editor()->textCursor().charFormat().fontFamilies().toStringList().value(0), family);

    form->editor()->moveCursor(QTextCursor::End);
    // Moving the caret to the end of the 18-point text makes the size box show 18.
    EXPECT_EQ(size->currentText(), QStringLiteral("18")) << "the box shows the caret's size";
}

// A picture named by a web address is fetched when the note is shown (from a server on this
// machine here); until it arrives, and when it cannot be had, the mark stands in for it.
TEST_F(EditFormTest, PictureWithAWebAddressIsFetchedOnLoad) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A local server gives a minimal HTTP reply: the PNG for GET /p.png and a 404 otherwise, then
    // it closes the connection.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        // png is captured by value, so the handler keeps its own copy of the bytes.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, png] {
            const bool found = socket->readAll().startsWith("GET /p.png");
            const QByteArray body = found ? png : QByteArray("gone");
            // Content-Length is taken from the body, so the client knows where the reply ends.
            socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                          QByteArray("Content-Type: image/png\r\nConnection: close\r\nContent-Length: ") +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    // Two addresses on the same server, one that is served and one that gets a 404.
    const QString address = QStringLiteral("http://127.0.0.1:%1/p.png").arg(server.serverPort());
    const QString missing = QStringLiteral("http://127.0.0.1:%1/none.png").arg(server.serverPort());
    NoteDocument note = newNoteDocument({});
    note.bodyHtml = QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"></p>").arg(address, missing);
    ASSERT_TRUE(WriteNoteText(kb, first, SaveNoteDocument(note)).ok());

    form->ShowNote(first);
    QTextDocument* doc = form->editor()->document();
    const auto picture = [&](const QString& name) {
        return doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    // The unserved picture shows the mark at once and still shows it after the other picture
    // arrives. The served picture is awaited for up to 10 seconds, until its size is 5 by 3.
    EXPECT_EQ(picture(missing), NoteTextDocument::missingPictureMark());
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(address).size() == image.size(); }, 10000));
    EXPECT_EQ(picture(missing), NoteTextDocument::missingPictureMark());
    // Saving keeps the web address in the body rather than replacing it with a fetched copy.
    form->SaveNote(false);
    EXPECT_TRUE(LoadNoteDocument(ReadNoteText(kb, first).valueOr({}))->bodyHtml.contains(address));
}

// A failed save keeps the text and the note; the next attempt to leave asks, even with
// "Confirm changes" off, so that the user is never trapped on the note.
TEST_F(EditFormTest, FailedSaveKeepsTextAndThenAsks) {
    form->askSaveAction()->setChecked(false);
    form->ShowNote(first);
    type(QStringLiteral("precious"));
    // A trigger that aborts every UPDATE on NODE makes the silent save on leaving fail, in the
    // same way a full disk would.
    ASSERT_TRUE(kv::test::database(kb)
                    .exec("CREATE TRIGGER refuse BEFORE UPDATE ON NODE BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .ok());
    QSignalSpy back(form.get(), &EditForm::nodeRequested);
    form->ShowNote(second);
    // The failure is reported once. The switch is refused, and nodeRequested points back to first,
    // with the text still there and modified. No question has been asked yet.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("An error occurred. The Document was not saved."));
    EXPECT_EQ(form->currentNoteId(), first);
    EXPECT_EQ(back.size(), 1);
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(form->editor()->toPlainText().contains(QStringLiteral("precious")));
    EXPECT_TRUE(questions.isEmpty());

    // The next attempt to leave asks, even though Confirm changes is off, and DontSave lets the
    // switch go through.
    answer = Answer::DontSave;
    form->ShowNote(second);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(form->currentNoteId(), second);
}
