// Links followed from the editor, addresses linked as they are typed, and the find bar: its
// search both ways, wrap questions, outlines, count and history.

#include "attachments/AttachStore.h"
#include "attachments/RenamePrompt.h"
#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/find/FindBar.h"
#include "editor/find/ObjectBrowser.h"
#include "editor/insert/InsertCommands.h"
#include "editor/links/AnchorsWindow.h"
#include "editor/links/InsertPictureDialog.h"
#include "editor/links/PicturePropertiesDialog.h"
#include "editor/note/LinkEditing.h"
#include "editor/note/NoteTextDocument.h"
#include "editor/note/RemotePictureCache.h"
#include "editor/view/NoteEditor.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kv;
using namespace kv::editor;

namespace {

// Each test opens a new knowledge base in a temporary folder and adds one node named A. It then
// shows the node in a visible 800×600 EditForm, so cursor rectangles and mouse clicks use real
// layout. The hooks collect warnings, opened addresses, wrap questions and notices in lists.
// openSucceeds and wrapAnswer set what the open-URL and wrap-question hooks return.
class EditFormLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("notes.kvr")), test::newFilePrompts()).ok());
        ASSERT_TRUE(test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, 'A', 0)")
                        .ok());
        note = test::database(kb).lastInsertId();
        form = std::make_unique<EditForm>(kb);
        form->setMessageSink([](const QString&) {});
        form->setSaveQuestion([](const QString&) {
            return EditForm::SaveQuestionResult{AskSaveForm::Answer::DontSave, true};
        });
        form->setLinkHooks([this](const QString& text) { warnings << text; },
                           [this](const QUrl& url) {
                               opened << url;
                               return openSucceeds;
                           });
        bar()->setWrapQuestion([this](const QString& question) {
            questions << question;
            return wrapAnswer;
        });
        bar()->setNotice([this](const QString& text) { notices << text; });
        form->LoadEditorPreferences();
        form->resize(800, 600);
        form->show();
        form->ShowNote(note);
    }
    // The form is destroyed while the temporary settings file is still the store, before the store
    // is reset.
    void TearDown() override {
        form.reset();
        settings::setStoreFile({});
    }

    FindBar* bar() const { return form->findBar(); }
    QTextDocument* doc() const { return form->editor()->document(); }
    // The caret goes to the start so searches and insertions begin from the top.
    void setText(const QString& text) {
        doc()->setPlainText(text);
        form->editor()->moveCursor(QTextCursor::Start);
    }
    QString selected() const { return form->editor()->textCursor().selectedText(); }
    int selectionStart() const { return form->editor()->textCursor().selectionStart(); }

    test::TempDir dir;
    KnowledgeBase kb;
    qint64 note = 0;
    std::unique_ptr<EditForm> form;
    QStringList warnings, questions, notices;
    QList<QUrl> opened;
    bool openSucceeds = true;
    bool wrapAnswer = true;
};

}  // namespace

TEST_F(EditFormLinksTest, FollowingEveryForm) {
    setText(QStringLiteral("start"));
    QTextCursor end(doc());
    end.movePosition(QTextCursor::End);
    QTextCharFormat named;
    named.setAnchor(true);
    named.setAnchorNames({QStringLiteral("part2")});
    // The anchor sits on an invisible word joiner after "start".
    end.insertText(QStringLiteral("\u2060"), named);
    // characterCount counts the final paragraph mark: "start" plus the joiner plus that mark is 7.
    // The joiner is at 7 - 2 = 5.
    const int anchorAt = doc()->characterCount() - 2;

    QSignalSpy nodes(form.get(), &EditForm::nodeLinkFollowed);
    QSignalSpy attachments(form.get(), &EditForm::attachmentLinkFollowed);
    form->followLink(QStringLiteral("#part2"));
    EXPECT_EQ(form->editor()->textCursor().position(), anchorAt);
    form->followLink(QStringLiteral("#missing"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Cannot navigate to \"#missing\"")});

    // Everything after the first '#' is kept as the anchor to go to once node 12 is shown, here
    // "a#b".
    form->followLink(QStringLiteral("Node:\\12#a#b"));
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0][0].toLongLong(), 12);
    EXPECT_EQ(form->pendingAnchor(), QStringLiteral("a#b"));
    // An id that is not a number is ignored without a signal, both for Node: and for Attach:
    // links.
    form->followLink(QStringLiteral("Node:\\1x"));
    form->followLink(QStringLiteral("Attach:\\x.pdf"));
    EXPECT_EQ(nodes.size(), 1);
    EXPECT_TRUE(attachments.isEmpty());
    // A link into the note shown goes to its anchor at once.
    form->editor()->moveCursor(QTextCursor::Start);
    // A link to the node already shown emits nothing and goes to the anchor within it.
    form->followLink(QStringLiteral("Node:\\%1#part2").arg(note));
    EXPECT_EQ(nodes.size(), 1);
    EXPECT_EQ(form->editor()->textCursor().position(), anchorAt);

    form->followLink(QStringLiteral("Attach:\\15.pdf"));
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][0].toLongLong(), 15);

    warnings.clear();
    // The scheme is matched without regard to case, and the file link becomes a local-file URL
    // with its space kept. The https address is passed on as written.
    form->followLink(QStringLiteral("FILE:///tmp/a b.txt"));
    form->followLink(QStringLiteral("https://example.invalid/x"));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                                   QUrl(QStringLiteral("https://example.invalid/x"))}));
    EXPECT_TRUE(warnings.isEmpty());
    // When the open hook reports failure, the same warning text as for a missing anchor is given.
    openSucceeds = false;
    form->followLink(QStringLiteral("https://example.invalid/y"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Cannot navigate to \"https://example.invalid/y\"")});
    // A script address is never handed on.
    opened.clear();
    form->followLink(QStringLiteral("javascript:alert(1)"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(EditFormLinksTest, CtrlClickFollowsWhileEditingPlainClickWhenReadOnly) {
    setText(QStringLiteral("go "));
    QTextCursor end(doc());
    end.movePosition(QTextCursor::End);
    // The link covers "somewhere far" from position 3 on, so position 6 is inside it.
    applyLink(end, QStringLiteral("somewhere far"), QStringLiteral("Node:\\99"));
    QTextCursor onLink(doc());
    onLink.setPosition(6);
    const QPoint point = form->editor()->cursorRect(onLink).center();
    QSignalSpy clicked(form->editor(), &NoteEditor::linkClicked);
    QSignalSpy nodes(form.get(), &EditForm::nodeLinkFollowed);
    // While editing, a plain click only places the caret. Ctrl+click emits linkClicked, and the
    // form follows the Node link.
    QTest::mouseClick(form->editor()->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(clicked.isEmpty());
    QTest::mouseClick(form->editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("Node:\\99"));
    EXPECT_EQ(nodes.size(), 1);
    // Read-only, a plain click is enough to follow.
    form->editor()->setReadOnly(true);
    QTest::mouseClick(form->editor()->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(EditFormLinksTest, TypedAddressBecomesLinkAndTypingGoesOnPlain) {
    setText(QString());
    form->editor()->setFocus();
    // Typing the space after the address turns the address into a link. The words typed after it
    // stay plain, so only one anchor fragment is found.
    QTest::keyClicks(form->editor(), QStringLiteral("see https://example.invalid/a next"));
    QStringList links;
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                links << it.fragment().text() + u'=' + it.fragment().charFormat().anchorHref();
    EXPECT_EQ(links, QStringList{QStringLiteral("https://example.invalid/a=https://example.invalid/a")});
    EXPECT_EQ(doc()->toPlainText(), QStringLiteral("see https://example.invalid/a next"));
}

TEST_F(EditFormLinksTest, FindDownOutlinesEveryHitAndWraps) {
    // The hits of "one" are at 0, 8 and 16: the line break is at 11 and "two " fills 12 to 15.
    setText(QStringLiteral("one two one\ntwo one"));
    form->editor()->moveCursor(QTextCursor::End);
    // findDown starts from the top even with the caret at the end, so no wrap question is asked
    // here. The one question checked below comes later.
    ASSERT_TRUE(bar()->findDown(QStringLiteral("one"), {}));
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_EQ(bar()->markCount(), 3);
    EXPECT_EQ(form->editor()->occurrenceMarks().marks.size(), 3);
    EXPECT_EQ(bar()->findChild<QLabel*>(QStringLiteral("FindCount"))->text(), QStringLiteral("Found: 3"));
    EXPECT_TRUE(bar()->searchDown());
    EXPECT_EQ(selectionStart(), 8);
    EXPECT_TRUE(bar()->searchDown());
    EXPECT_EQ(selectionStart(), 16);
    // Past the last hit: the question, and on Yes the first hit again.
    EXPECT_TRUE(bar()->searchDown());
    EXPECT_EQ(questions,
              QStringList{QStringLiteral("The end of the document is reached, continue from the beginning?")});
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_TRUE(bar()->searchUp());
    EXPECT_EQ(questions.last(), QStringLiteral("The beginning of the document is reached, continue from the end?"));
    EXPECT_EQ(selectionStart(), 16);
    EXPECT_TRUE(bar()->searchUp());
    EXPECT_EQ(selectionStart(), 8);
    // No leaves the caret where it is, silently.
    wrapAnswer = false;
    // With No as the answer, this step still goes from 8 to 0. The next step at the top asks, gets
    // No and returns false with the caret unmoved.
    bar()->searchUp();
    EXPECT_FALSE(bar()->searchUp());
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_TRUE(notices.isEmpty());

    // Not found anywhere: after the wrap, the message; from the very top, nothing at all.
    wrapAnswer = true;
    questions.clear();
    bar()->setSearchText(QStringLiteral("three"));
    // The search wraps once, answered Yes, then finds nothing and shows the notice. The selection
    // stays at 0.
    EXPECT_FALSE(bar()->searchDown());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(notices, QStringList{QStringLiteral("Search string 'three' not found.")});
    EXPECT_EQ(selectionStart(), 0);
    questions.clear();
    notices.clear();
    // A fresh findDown starts at the top, so not finding anything needs neither question nor
    // notice.
    EXPECT_FALSE(bar()->findDown(QStringLiteral("three"), {}));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(EditFormLinksTest, MarksFollowTextAndOptions) {
    setText(QStringLiteral("aaa Aa"));
    ASSERT_TRUE(bar()->findDown(QStringLiteral("aa"), {}));
    // Case-insensitive "aa" matches at 0, 1 and 4. The first two overlap and are counted
    // separately.
    EXPECT_EQ(bar()->markCount(), 3);  // overlapping hits each outlined
    // These options make the search case-sensitive here, leaving the hits at 0 and 1.
    EXPECT_TRUE(bar()->findDown(QStringLiteral("aa"), {true, false}));
    EXPECT_EQ(bar()->markCount(), 2);
    // One character finds but outlines nothing and shows no count.
    EXPECT_TRUE(bar()->findDown(QStringLiteral("A"), {true, false}));
    EXPECT_EQ(selected(), QStringLiteral("A"));
    EXPECT_EQ(bar()->markCount(), 0);
    EXPECT_TRUE(form->editor()->occurrenceMarks().marks.isEmpty());
    EXPECT_TRUE(bar()->findChild<QLabel*>(QStringLiteral("FindCount"))->text().isEmpty());
    // Typing into the box drops outlines and count at once.
    bar()->findDown(QStringLiteral("aa"), {});
    ASSERT_EQ(bar()->markCount(), 3);
    QTest::keyClicks(bar()->findChild<QComboBox*>(QStringLiteral("FindText"))->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(bar()->markCount(), 0);
    EXPECT_TRUE(form->editor()->occurrenceMarks().marks.isEmpty());
    // So does an edit of the note; closing the bar hides it.
    bar()->findDown(QStringLiteral("aa"), {});
    QTextCursor(doc()).insertText(QStringLiteral("b"));
    EXPECT_TRUE(form->editor()->occurrenceMarks().marks.isEmpty());
    bar()->closeBar();
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(EditFormLinksTest, MarkingInSlicesEndsWithTheSameMarksAndStopsOnChange) {
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("Aaa line %1 aa").arg(i) << QString() << QStringLiteral("none here");
    setText(lines.join(u'\n'));
    OccurrenceMarks whole;
    const int expected = MarkOccurrences(*doc(), QStringLiteral("aa"), false, false, whole);
    ASSERT_EQ(expected, 120);
    const auto positions = [](const OccurrenceMarks& marks) {
        QList<int> at;
        for (const OccurrenceMark& mark : marks.marks)
            at << mark.position;
        return at;
    };
    // Runs event-loop turns until marking stops. The cap of 1000 turns ends the loop if it never
    // does.
    const auto finish = [this] {
        for (int turns = 0; bar()->isMarking() && turns < 1000; ++turns)
            QCoreApplication::processEvents();
    };

    // One paragraph a turn: the first hit is selected at once, the count grows as the turns go.
    bar()->setMarkSlice(0);
    // The first paragraph is marked before findDown returns, so three marks exist at once. Later
    // turns add the rest.
    ASSERT_TRUE(bar()->findDown(QStringLiteral("aa"), {}));
    EXPECT_TRUE(bar()->isMarking());
    EXPECT_EQ(bar()->markCount(), 3);
    EXPECT_EQ(selectionStart(), 0);
    QCoreApplication::processEvents();
    const int partway = bar()->markCount();
    EXPECT_GT(partway, 2);
    EXPECT_LT(partway, expected);
    finish();
    EXPECT_FALSE(bar()->isMarking());
    EXPECT_EQ(bar()->markCount(), expected);
    EXPECT_EQ(positions(form->editor()->occurrenceMarks()), positions(whole));
    EXPECT_EQ(bar()->findChild<QLabel*>(QStringLiteral("FindCount"))->text(), QStringLiteral("Found: 120"));

    // An edit, new search text or closing the bar while marking stops it with nothing left.
    const std::vector<std::function<void()>> changes{
        [this] { QTextCursor(doc()).insertText(QStringLiteral("b")); },
        [this] { bar()->setSearchText(QStringLiteral("aaa")); },
        [this] { bar()->closeBar(); },
    };
    for (const auto& change : changes) {
        ASSERT_TRUE(bar()->findDown(QStringLiteral("aa"), {}));
        ASSERT_TRUE(bar()->isMarking());
        change();
        EXPECT_FALSE(bar()->isMarking());
        // The extra turn shows that no slice still queued adds marks after the stop.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar()->markCount(), 0);
        EXPECT_TRUE(form->editor()->occurrenceMarks().marks.isEmpty());
    }
}

TEST_F(EditFormLinksTest, HistoryKeepsThirtyMostRecentFirst) {
    setText(QStringLiteral("text"));
    // kHistoryLimit + 1 searches, entry0 to entry30, so the oldest one falls off.
    for (int i = 0; i <= FindBar::kHistoryLimit; ++i)
        bar()->findDown(QStringLiteral("entry%1").arg(i), {});
    QStringList history = bar()->history();
    ASSERT_EQ(history.size(), FindBar::kHistoryLimit);
    EXPECT_EQ(history.first(), QStringLiteral("entry30"));
    EXPECT_FALSE(history.contains(QStringLiteral("entry0")));
    // A known text moves to the top; the stored list follows.
    bar()->findDown(QStringLiteral("entry5"), {});
    history = bar()->history();
    EXPECT_EQ(history.first(), QStringLiteral("entry5"));
    EXPECT_EQ(history.count(QStringLiteral("entry5")), 1);
    // The list is stored as one string under Search/History with entries joined by '\n'.
    EXPECT_EQ(settings::ReadString(QStringLiteral("Search"), QStringLiteral("History"), {}).split(u'\n'), history);
}

TEST_F(EditFormLinksTest, SearchCommandTakesTheSelection) {
    setText(QStringLiteral("alpha beta\ngamma"));
    QTextCursor select(doc());
    select.setPosition(6);
    // The selection runs from 6 to 13: "beta", the line break and "ga". Only the part before the
    // line break becomes the search text.
    select.setPosition(13, QTextCursor::KeepAnchor);
    form->editor()->setTextCursor(select);
    QAction* search = nullptr;
    for (QAction* action : form->findActions())
        if (action->objectName() == QLatin1String("ActionSearch"))
            search = action;
    ASSERT_NE(search, nullptr);
    search->trigger();
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->searchText(), QStringLiteral("beta"));
}

TEST_F(EditFormLinksTest, AnchorsWindowListsAddsRenamesDeletes) {
    setText(QStringLiteral("intro"));
    QTextCursor end(doc());
    end.movePosition(QTextCursor::End);
    QTextTable* table = end.insertTable(1, 1);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    // This anchor is inside a table cell and is still listed.
    InsertAnchor(cell, QStringLiteral("incell"));
    AnchorsWindow* window = form->anchorsWindow();
    window->noteLoaded(true);
    EXPECT_EQ(window->names(), QStringList{QStringLiteral("incell")});

    // Only anchor-name characters get into the field.
    form->editor()->moveCursor(QTextCursor::Start);
    window->nameField()->clear();
    // Typing "Top A.1" leaves "op.1": the capitals and the space are dropped, and lower-case
    // letters, digits and the dot stay.
    QTest::keyClicks(window->nameField(), QStringLiteral("Top A.1"));
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("op.1"));
    EXPECT_TRUE(window->addButton()->isEnabled());
    window->addButton()->click();
    EXPECT_EQ(window->names(), (QStringList{QStringLiteral("incell"), QStringLiteral("op.1")}));
    EXPECT_TRUE(hasAnchorNamed(*doc(), QStringLiteral("op.1")));

    // A name in the list cannot be given twice.
    form->editor()->moveCursor(QTextCursor::Start);
    // A name already in the list turns Edit off.
    window->nameField()->setText(QStringLiteral("incell"));
    EXPECT_FALSE(window->editButton()->isEnabled());
    window->nameField()->setText(QStringLiteral("first"));
    ASSERT_TRUE(window->editButton()->isEnabled());
    // Edit renames the anchor in place: "op.1" disappears from the document, and "first" takes its
    // place in the list.
    window->editButton()->click();
    EXPECT_TRUE(hasAnchorNamed(*doc(), QStringLiteral("first")));
    EXPECT_FALSE(hasAnchorNamed(*doc(), QStringLiteral("op.1")));
    EXPECT_EQ(window->names(), (QStringList{QStringLiteral("incell"), QStringLiteral("first")}));

    ASSERT_TRUE(window->deleteButton()->isEnabled());
    window->deleteButton()->click();
    EXPECT_FALSE(hasAnchorNamed(*doc(), QStringLiteral("first")));
    // Deleting removes only the anchor. The note text around it stays.
    EXPECT_EQ(doc()->toPlainText().left(5), QStringLiteral("intro"));
    EXPECT_EQ(window->names(), QStringList{QStringLiteral("incell")});

    // Clicking a name goes there; without a note everything is off.
    QListWidgetItem* item = window->list()->item(0);
    emit window->list()->itemClicked(item);
    // Clicking a name moves the caret to that anchor, here the first position in the table cell.
    EXPECT_EQ(form->editor()->textCursor().position(), table->cellAt(0, 0).firstPosition());
    form->ShowNoNote();
    EXPECT_TRUE(window->names().isEmpty());
    EXPECT_FALSE(window->nameField()->isEnabled());
}

TEST_F(EditFormLinksTest, PicturesFromDiskAreAttachedFromAttachmentsLinked) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString png = dir.file(QStringLiteral("wide.png"));
    ASSERT_TRUE(image.save(png));
    setText(QString());

    // A picture from disk is stored as an attachment of the note and named "Attach:\<id>.png"
    // after it, without becoming a link.
    ASSERT_TRUE(form->insertPicture({png}));
    QList<QPair<AttachId, GetAttachRec>> rows = AttachStore(kb).ListAttachRecords(note, 0).valueOr({});
    ASSERT_EQ(rows.size(), 1);
    const QString name = QStringLiteral("Attach:\\%1.png").arg(rows[0].first);
    QTextCursor at(doc());
    // charFormat gives the format of the character before the cursor, so position 1 reads the
    // picture at 0.
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().toImageFormat().name(), name);
    EXPECT_FALSE(at.charFormat().isAnchor());

    PictureChoice fromAttachments{name};
    fromAttachments.width = 50;
    fromAttachments.alternateText = QStringLiteral("blue");
    // Choosing an existing attachment adds no attachment. The picture links to it and carries the
    // chosen width and alternate text.
    ASSERT_TRUE(form->insertPicture(fromAttachments));
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().anchorHref(), name);
    EXPECT_EQ(at.charFormat().toImageFormat().width(), 50);
    EXPECT_EQ(at.charFormat().property(QTextFormat::ImageAltText).toString(), QStringLiteral("blue"));
    EXPECT_EQ(AttachStore(kb).ListAttachRecords(note, 0).valueOr({}).size(), 1);

    // Dropped files: the pictures go in (attached), other files are left to the editor.
    const QString text = dir.file(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    // third.gif is a copy of the PNG file under a .gif name.
    const QString second = dir.file(QStringLiteral("second.PNG")), third = dir.file(QStringLiteral("third.gif"));
    ASSERT_TRUE(image.save(second, "PNG"));
    ASSERT_TRUE(QFile::copy(png, third));
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(third), QUrl::fromLocalFile(text), QUrl::fromLocalFile(second)});
    form->editor()->moveCursor(QTextCursor::End);
    const int before = doc()->characterCount();
    QMimeData onlyText;
    onlyText.setUrls({QUrl::fromLocalFile(text)});
    // The editor's own drop path.
    struct Inserter : NoteEditor {
        using NoteEditor::insertFromMimeData;
    };
    static_cast<Inserter*>(form->editor())->insertFromMimeData(&drop);
    // Of the three dropped files, the two pictures are inserted and attached. The text file adds
    // neither a character nor an attachment.
    EXPECT_EQ(doc()->characterCount(), before + 2);
    EXPECT_EQ(AttachStore(kb).ListAttachRecords(note, 0).valueOr({}).size(), 3);
    static_cast<Inserter*>(form->editor())->insertFromMimeData(&onlyText);
    EXPECT_EQ(AttachStore(kb).ListAttachRecords(note, 0).valueOr({}).size(), 3);
}

TEST_F(EditFormLinksTest, HoveringAPictureShowsItsAlternateText) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString png = dir.file(QStringLiteral("box.png"));
    ASSERT_TRUE(image.save(png));
    setText(QStringLiteral("ab"));
    form->editor()->moveCursor(QTextCursor::NextCharacter);
    PictureChoice choice{png};
    choice.alternateText = QStringLiteral("A green box");
    ASSERT_TRUE(form->insertPicture(choice));
    form->editor()->moveCursor(QTextCursor::End);
    const QString plain = dir.file(QStringLiteral("plain.png"));
    ASSERT_TRUE(image.save(plain));
    ASSERT_TRUE(form->insertPicture({plain}));  // no alternate text

    NoteEditor* editor = form->editor();
    const auto caretAt = [&](int position) {
        QTextCursor cursor(doc());
        cursor.setPosition(position);
        return editor->cursorRect(cursor);
    };
    // The first picture sits between "a" and "b" at position 1, so the caret rectangles at 1 and 2
    // bound it.
    const QRect before = caretAt(1), after = caretAt(2);
    const int middle = before.top() + before.height() / 2;
    for (const int x : {before.left() + 3, (before.left() + after.left()) / 2, after.left() - 3})
        EXPECT_EQ(editor->pictureTextAt({x, middle}), QStringLiteral("A green box")) << x;
    EXPECT_TRUE(editor->pictureTextAt({caretAt(0).left() + 2, middle}).isEmpty());  // over "a"
    EXPECT_TRUE(editor->pictureTextAt({caretAt(2).left() + 2, middle}).isEmpty());  // over "b"
    // The second picture has no alternate text, so nothing is given for it either. The same goes
    // for a point 20 pixels below the line.
    EXPECT_TRUE(editor->pictureTextAt({caretAt(3).left() + 3, middle}).isEmpty());  // the second picture
    EXPECT_TRUE(editor->pictureTextAt({caretAt(1).left() + 3, before.bottom() + 20}).isEmpty());

    const QPoint over((before.left() + after.left()) / 2, middle);
    // A real tooltip event shows that the viewport displays the same text.
    QHelpEvent hover(QEvent::ToolTip, over, editor->viewport()->mapToGlobal(over));
    QApplication::sendEvent(editor->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("A green box"));
}

TEST_F(EditFormLinksTest, WebPicturesAreFetchedWithoutWaitingAndKeptForTheRun) {
    // The cache is one instance shared by all editors, so it is emptied before and after so that
    // no other test sees these pictures.
    RemotePictureCache::instance().clear();
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    QList<QUrl> asked;
    QList<std::function<void(const QByteArray&)>> pending;
    // The fetch only records the address and keeps the callback. Each download completes only when
    // the test calls it.
    const auto fetch = [&](const QUrl& address, std::function<void(const QByteArray&)> done) {
        asked << address;
        pending << std::move(done);
    };
    const QString good = QStringLiteral("https://example.invalid/p.png");
    const QString bad = QStringLiteral("http://example.invalid/gone.png");
    const QString html = QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"></p>").arg(good, bad);
    const auto picture = [](QTextDocument* in, const QString& name) {
        return in->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };

    form->editor()->setPictureFetch(fetch);
    doc()->setHtml(html);
    // The mark stands in while the fetches run; a failed one keeps it.
    EXPECT_EQ(picture(doc(), good), NoteTextDocument::missingPictureMark());
    EXPECT_EQ(picture(doc(), bad), NoteTextDocument::missingPictureMark());
    ASSERT_EQ(asked, (QList<QUrl>{QUrl(good), QUrl(bad)}));
    pending[0](png);
    // Bytes that are no picture leave the mark in place.
    pending[1](QByteArray("not a picture"));
    EXPECT_EQ(picture(doc(), good), image);
    EXPECT_EQ(picture(doc(), bad), NoteTextDocument::missingPictureMark());

    // Another showing has the fetched picture at once; the failed one is tried again.
    asked.clear();
    NoteEditor other;
    other.setPictureFetch(fetch);
    other.document()->setHtml(html);
    // The picture fetched for the first editor is served from the cache at once. Only the failed
    // address is asked for again.
    EXPECT_EQ(picture(other.document(), good), image);
    EXPECT_EQ(picture(other.document(), bad), NoteTextDocument::missingPictureMark());
    EXPECT_EQ(asked, QList<QUrl>{QUrl(bad)});
    // A fetch that ends after its editor is gone is still kept.
    {
        NoteEditor gone;
        gone.setPictureFetch(fetch);
        gone.document()->setHtml(QStringLiteral("<img src=\"https://example.invalid/late.png\">"));
        picture(gone.document(), QStringLiteral("https://example.invalid/late.png"));
    }
    // The callback runs after its editor is destroyed, and the picture still goes into the shared
    // cache.
    pending.last()(png);
    EXPECT_EQ(RemotePictureCache::instance().find(QStringLiteral("https://example.invalid/late.png")), image);
    RemotePictureCache::instance().clear();
}

TEST(RemotePictureCacheTest, KeepsTheMostRecentlyUsedWithinItsBound) {
    QImage picture(100, 100, QImage::Format_ARGB32);  // 40,000 bytes
    picture.fill(Qt::red);
    // The bound is 102,400 bytes. Two pictures of 40,000 fit, but a third would make 120,000.
    RemotePictureCache cache(100 * 1024);
    cache.insert(QStringLiteral("a"), picture);
    cache.insert(QStringLiteral("b"), picture);
    ASSERT_TRUE(cache.find(QStringLiteral("a")));  // a is now the more recently used
    // "b" is the least recently used since "a" was looked up, so inserting "c" evicts "b".
    cache.insert(QStringLiteral("c"), picture);
    EXPECT_TRUE(cache.find(QStringLiteral("a")));
    EXPECT_FALSE(cache.find(QStringLiteral("b")));
    EXPECT_EQ(cache.find(QStringLiteral("c")), picture);
    // 200×200 at four bytes is 160,000 bytes, over the whole bound. It is not kept, and "c" is not
    // evicted for it.
    cache.insert(QStringLiteral("huge"), QImage(200, 200, QImage::Format_ARGB32));
    EXPECT_FALSE(cache.find(QStringLiteral("huge")));
    EXPECT_TRUE(cache.find(QStringLiteral("c")));
}

TEST_F(EditFormLinksTest, PicturePropertiesChangeSizeAndPictureAndSaveIt) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString png = dir.file(QStringLiteral("first.png"));
    ASSERT_TRUE(image.save(png));
    setText(QStringLiteral("x"));
    form->editor()->moveCursor(QTextCursor::End);
    EXPECT_FALSE(form->objectPropertiesAction()->isEnabled());
    ASSERT_TRUE(form->insertPicture({png}));
    // The picture is inserted after "x", so its position is 1. Position 2 is read so charFormat
    // gives the character before it.
    ASSERT_EQ(form->pictureAtCaret(), 1);
    EXPECT_TRUE(form->objectPropertiesAction()->isEnabled());
    const auto pictureFormat = [this] {
        QTextCursor at(doc());
        at.setPosition(2);
        return at.charFormat().toImageFormat();
    };
    const QString firstName = pictureFormat().name();

    // The dialog starts from the picture; its size stays in proportion; Save writes its bytes.
    PicturePropertiesDialog dialog(kb, note, pictureFormat());
    EXPECT_EQ(dialog.widthField()->value(), 200);
    dialog.widthField()->setValue(100);
    // 200×100 keeps its ratio: width 100 gives height 50.
    EXPECT_EQ(dialog.heightField()->value(), 50);
    EXPECT_FALSE(dialog.pictureChanged());
    const QString saved = dir.file(QStringLiteral("out.png"));
    QString proposed;
    dialog.setSavePathPrompt([&](const QString& name, const QString&) {
        proposed = name;
        return saved;
    });
    ASSERT_TRUE(dialog.save());
    // The proposed file name is the name the picture was attached under.
    EXPECT_EQ(proposed, QStringLiteral("first.png"));
    EXPECT_EQ(test::readAll(saved), test::readAll(png));

    // Only the size: the same picture, not a link, one undo step.
    ASSERT_TRUE(form->applyPictureProperties(1, dialog.choice(), false));
    EXPECT_EQ(pictureFormat().name(), firstName);
    EXPECT_EQ(pictureFormat().width(), 100);
    EXPECT_FALSE(pictureFormat().isAnchor());
    form->editor()->undo();
    EXPECT_EQ(pictureFormat().width(), 0);
    form->editor()->redo();

    // Another picture from disk: attached, named by its attachment and a link to it.
    const QString other = dir.file(QStringLiteral("second.png"));
    ASSERT_TRUE(image.scaled(40, 40).save(other));
    dialog.setChangePrompt([&] { return PictureChoice{other}; });
    dialog.change();
    EXPECT_TRUE(dialog.pictureChanged());
    EXPECT_EQ(dialog.widthField()->value(), 40);
    // A new picture from disk is attached as a second record, renamed after it, and made a link to
    // it.
    ASSERT_TRUE(form->applyPictureProperties(1, dialog.choice(), true));
    const QList<QPair<AttachId, GetAttachRec>> rows = AttachStore(kb).ListAttachRecords(note, 0).valueOr({});
    ASSERT_EQ(rows.size(), 2);
    const QString secondName = QStringLiteral("Attach:\\%1.png").arg(rows[1].first);
    EXPECT_EQ(pictureFormat().name(), secondName);
    EXPECT_EQ(pictureFormat().anchorHref(), secondName);
    EXPECT_EQ(pictureFormat().width(), 40);
}

TEST_F(EditFormLinksTest, PictureWithATakenNameIsAskedAbout) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.file(QStringLiteral("same.png"));
    ASSERT_TRUE(image.save(png));
    // Returns the queued answers in order and records each proposed name.
    struct Answers : RenamePrompt {
        QList<std::optional<QString>> answers;
        QStringList proposals;
        std::optional<QString> askNewName(const QString&, const QString& proposal) override {
            proposals << proposal;
            return answers.takeFirst();
        }
    };
    auto prompt = std::make_unique<Answers>();
    Answers* answers = prompt.get();
    answers->answers = {QStringLiteral("other.png"), std::nullopt};
    form->setPictureRenamePrompt(std::move(prompt));
    setText(QString());
    ASSERT_TRUE(form->insertPicture({png}));
    // The second insert of the same file meets a taken name. It is asked about and attached as
    // "other.png".
    ASSERT_TRUE(form->insertPicture({png}));   // renamed as answered
    // A nullopt answer cancels: no attachment, no picture.
    EXPECT_FALSE(form->insertPicture({png}));  // cancelled: nothing attached, nothing inserted
    QStringList names;
    for (const auto& row : AttachStore(kb).ListAttachRecords(note, 0).valueOr({}))
        names << row.second.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("other.png"), QStringLiteral("same.png")}));
    EXPECT_EQ(answers->proposals.size(), 2);
    // Only the first insert did not ask, which leaves two proposals.
    EXPECT_EQ(doc()->characterCount(), 3);  // two pictures and the closing paragraph mark
}

TEST_F(EditFormLinksTest, PictureDialogKeepsProportionsExceptForIcons) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.file(QStringLiteral("p.png"));
    const QString ico = dir.file(QStringLiteral("p.ico"));
    ASSERT_TRUE(image.save(png));
    image.save(ico, "ICO");
    InsertPictureDialog dialog(kb, note);
    dialog.choose(png);
    EXPECT_EQ(dialog.widthField()->value(), 200);
    dialog.proportionalBox()->setChecked(true);
    dialog.widthField()->setValue(50);
    // With proportions kept, 200×100 set to width 50 gives height 25. Height 40 then gives width
    // 80.
    EXPECT_EQ(dialog.heightField()->value(), 25);
    dialog.heightField()->setValue(40);
    EXPECT_EQ(dialog.widthField()->value(), 80);
    EXPECT_EQ(dialog.choice().width, 80);
    dialog.choose(ico);
    // For an icon the size fields are off and the chosen width is 0.
    EXPECT_FALSE(dialog.widthField()->isEnabled());
    EXPECT_EQ(dialog.choice().width, 0);
    // 50 × 100 / 200 = 25. With a zero first side, the other side comes back unchanged: 100.
    EXPECT_EQ(proportionalSide(50, 200, 100), 25);
    EXPECT_EQ(proportionalSide(5, 0, 100), 100);
}

TEST_F(EditFormLinksTest, ObjectBrowsingStepsThroughTheChosenKind) {
    doc()->setHtml(
        QStringLiteral("<p>one <a href=\"#a\">first</a></p><p>two <a href=\"#b\">second</a></p>"
                       "<p>three needle</p>"));
    form->editor()->moveCursor(QTextCursor::Start);
    ObjectBrowser* browser = form->objectBrowser();
    ASSERT_NE(form->editor()->findChild<QWidget*>(QStringLiteral("ObjectBrowser")), nullptr);
    browser->choose(BrowseKind::Hyperlinks);
    // "one " takes positions 0 to 3, so the first link starts at 4.
    EXPECT_EQ(form->editor()->textCursor().position(), 4);
    EXPECT_TRUE(browser->step(true));
    EXPECT_EQ(form->editor()->textCursor().block().text(), QStringLiteral("two second"));
    // After the last link, stepping forward fails. Stepping back returns to the first link.
    EXPECT_FALSE(browser->step(true));
    EXPECT_TRUE(browser->step(false));
    EXPECT_EQ(form->editor()->textCursor().position(), 4);
    // "Text" searches with the find bar for what is selected.
    QTextCursor needle = doc()->find(QStringLiteral("needle"));
    needle.setPosition(needle.selectionStart());
    needle.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    form->editor()->setTextCursor(needle);
    browser->choose(BrowseKind::Text);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->searchText(), QStringLiteral("needle"));
}

TEST_F(EditFormLinksTest, KeysSearchBothWaysFromTheBox) {
    setText(QStringLiteral("one two one"));
    ASSERT_TRUE(bar()->findDown(QStringLiteral("one"), {}));
    QLineEdit* box = bar()->findChild<QComboBox*>(QStringLiteral("FindText"))->lineEdit();
    box->setFocus();
    // Return in the box searches down from the hit at 0 to 8. Shift+F3 searches up back to 0.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(selectionStart(), 8);
    QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selectionStart(), 0);
}
