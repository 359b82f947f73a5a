// The View, Table and Insert commands on the editor pane, offscreen: view modes and page
// formats are kept without marking the note modified, zoom marks it, Web view disables the
// fit commands, table commands follow the caret, and the page-number dialog.

#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/layout/PagePrinter.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "editor/note/TextMarks.h"
#include "editor/page/EditorRulers.h"
#include "editor/page/HeaderFooterDialog.h"
#include "editor/page/NumberForm.h"
#include "editor/page/PageActions.h"
#include "editor/page/PageLayoutUndoItem.h"
#include "editor/page/PageThumbnails.h"
#include "editor/page/RulerMenu.h"
#include "editor/table/TableCommands.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;

namespace {

// Fixture for the editor-pane tests. Each test gets a fresh temporary folder holding its own
// settings file and knowledge base, one note row, and a shown EditForm whose save prompt and
// messages never wait for a person.
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings store is pointed at the temporary folder before the knowledge base and form
        // are made, so nothing they read or write reaches another test's settings.
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        OpenPrompts prompts;
        // Opening a new knowledge base asks for a password. The prompt answers at once with an
        // empty NewPassword, so SetUp never blocks on a dialog.
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("notes.kvr")), prompts).ok());
        // The note row is written straight into the NODE table through the test database helper,
        // and its id is then read back as the last insert id.
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, ?1, 0)",
                             QStringLiteral("Note"))
                        .ok());
        note = kv::test::database(kb).lastInsertId();
        form = std::make_unique<EditForm>(kb);
        // Every save question is answered with Save, so SaveNote and note switches go ahead
        // without a dialog.
        form->setSaveQuestion([](const QString&) {
            return EditForm::SaveQuestionResult{AskSaveForm::Answer::Save, true};
        });
        form->setMessageSink([](const QString&) {});
        // The form is shown because several tests check isVisible on children such as the
        // thumbnails and the in-place part editor, and a child of a hidden window is never
        // visible.
        form->show();
    }
    // The form is destroyed while the settings store still points at the temporary file. Only then
    // is the path cleared for the next test.
    void TearDown() override {
        form.reset();
        settings::setStoreFile({});
    }

    // Reads the note's text back from the knowledge base and parses it. A failed read or parse
    // yields an empty NoteDocument, so later property checks fail rather than crash.
    NoteDocument stored() { return LoadNoteDocument(ReadNoteText(kb, note).valueOr({})).valueOr({}); }
    PageActions& pages() { return *form->pageActions(); }
    QAction* action(const char* id) { return pages().action(QString::fromLatin1(id)); }

    test::TempDir dir;
    KnowledgeBase kb;
    // Zero until SetUp stores the id of the inserted row.
    qint64 note = 0;
    std::unique_ptr<EditForm> form;
};

}  // namespace

// Switching the view to Pages and choosing a format are kept in the note, but neither one alone
// marks it modified.
TEST_F(PageViewTest, ViewModeIsKeptWithoutMarkingTheNoteModified) {
    form->ShowNote(note);
    EXPECT_EQ(pages().viewMode(), ViewMode::Normal);
    // A fresh note opens in Normal view with 117 formats listed and "A4" selected.
    EXPECT_EQ(pages().pageFormatBox()->count(), 117);
    EXPECT_EQ(pages().pageFormatBox()->currentText(), "A4");

    action("viewPages")->trigger();
    // setCurrentIndex does not emit QComboBox::activated, which Qt sends only for user choices.
    // The signal is emitted by hand so the handler runs as it would for a real pick.
    pages().pageFormatBox()->setCurrentIndex(36);
    emit pages().pageFormatBox()->activated(36);
    EXPECT_EQ(pages().viewMode(), ViewMode::Pages);
    EXPECT_EQ(form->editor()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_FALSE(form->isModified());

    // Typing marks the note modified so that SaveNote writes it. The stored view mode and format
    // then show they were carried along with the save.
    form->editor()->insertPlainText("text");
    ASSERT_TRUE(form->SaveNote(false));
    // The Pages view is stored as "2", and the format as its index in the box.
    EXPECT_EQ(stored().property("ViewMode"), "2");
    EXPECT_EQ(stored().property("PageFormat"), "36");

    // Preview makes the editor read-only and turns off editing commands such as insertTable.
    action("viewPreview")->trigger();
    EXPECT_TRUE(form->editor()->isReadOnly());
    EXPECT_FALSE(action("insertTable")->isEnabled());
    action("viewNormal")->trigger();
    EXPECT_FALSE(form->editor()->isReadOnly());
    // Normal view lays the text out without pages.
    EXPECT_FALSE(form->editor()->pageView()->geometry().paged);
    action("viewWeb")->trigger();
    // Web view wraps at the widget width, whereas Pages wraps at a fixed pixel width.
    EXPECT_EQ(form->editor()->lineWrapMode(), QTextEdit::WidgetWidth);
}

// A stored ViewMode outside the known modes falls back to Normal, and the Normal action is checked
// to match. The stored format index 3 still selects "A0".
TEST_F(PageViewTest, UnknownStoredViewModeOpensNormal) {
    NoteDocument doc;
    doc.setProperty("ViewMode", "7");
    doc.setProperty("PageFormat", "3");
    ASSERT_TRUE(WriteNoteText(kb, note, SaveNoteDocument(doc)).ok());
    form->ShowNote(note);
    EXPECT_EQ(pages().viewMode(), ViewMode::Normal);
    EXPECT_TRUE(action("viewNormal")->isChecked());
    EXPECT_EQ(pages().pageFormatBox()->currentText(), "A0");
}

// Unlike the view mode, a zoom choice marks the note modified and is saved with it.
TEST_F(PageViewTest, ZoomWritesItsModeAndMarksTheNoteChanged) {
    form->ShowNote(note);
    QComboBox* box = pages().zoomBox();
    const int index = box->findText("150%");
    ASSERT_GE(index, 0);
    // The activated signal is emitted by hand here too, because setCurrentIndex alone does not run
    // the zoom handler.
    box->setCurrentIndex(index);
    emit box->activated(index);
    EXPECT_EQ(pages().zoomPercent(), 150);
    EXPECT_TRUE(form->isModified());
    ASSERT_TRUE(form->SaveNote(false));
    // A chosen percentage is saved as ZoomMode "2" together with the number.
    EXPECT_EQ(stored().property("ZoomMode"), "2");
    EXPECT_EQ(stored().property("ZoomPercent"), "150");

    // The full-page fit is written into the note document at once, as ZoomMode "0". The box then
    // shows the computed percentage.
    action("fullPage")->trigger();
    EXPECT_EQ(pages().zoomMode(), ZoomMode::FullPage);
    EXPECT_EQ(form->noteDocument().property("ZoomMode"), "0");
    EXPECT_TRUE(box->currentText().endsWith('%'));
    // Unchecking a fit command goes back to 100%.
    action("fullPage")->trigger();
    EXPECT_EQ(pages().zoomMode(), ZoomMode::Custom);
    EXPECT_EQ(box->currentText(), "100%");
}

// In Web view there is no page, so the format box and both fit commands are disabled and
// unchecked.
TEST_F(PageViewTest, WebViewDisablesFormatBoxAndFitCommands) {
    form->ShowNote(note);
    // Page width is checked first so the test can show that the stored fit survives the Web view.
    action("pageWidth")->trigger();
    ASSERT_TRUE(action("pageWidth")->isChecked());
    action("viewWeb")->trigger();
    EXPECT_FALSE(pages().pageFormatBox()->isEnabled());
    EXPECT_FALSE(action("pageWidth")->isEnabled() || action("pageWidth")->isChecked());
    EXPECT_FALSE(action("fullPage")->isEnabled() || action("fullPage")->isChecked());
    // The page-width zoom is the note's still, shown at 100 % where there is no page to fit.
    EXPECT_EQ(pages().zoomPercent(), 100);
    EXPECT_EQ(pages().zoomBox()->currentText(), "100%");
    // The note document still holds ZoomMode "1", which is why returning to Pages checks page
    // width again.
    EXPECT_EQ(form->noteDocument().property("ZoomMode"), "1");
    action("viewPages")->trigger();
    EXPECT_TRUE(pages().pageFormatBox()->isEnabled() && action("fullPage")->isEnabled());
    EXPECT_TRUE(action("pageWidth")->isChecked());
}

// Table commands are enabled only while the caret is inside a table, and the whole group turns off
// when the editor is read-only.
TEST_F(PageViewTest, TableCommandsFollowTheCaret) {
    form->ShowNote(note);
    EXPECT_TRUE(action("insertTable")->isEnabled());
    // With the caret outside any table, row commands are off while inserting a table is on.
    EXPECT_FALSE(action("rowBelow")->isEnabled());
    QTextCursor c = form->editor()->textCursor();
    // InsertTable moves the local cursor into the new 2 x 2 table. Handing that cursor to the
    // editor is what puts the caret in the table and updates the actions.
    QTextTable* table = InsertTable(c, 2, 2);
    form->editor()->setTextCursor(c);
    ASSERT_TRUE(action("rowBelow")->isEnabled());
    // A bare caret selects no cells, so merging stays off.
    EXPECT_FALSE(action("mergeCells")->isEnabled());
    action("rowBelow")->trigger();
    action("columnRight")->trigger();
    // One row below and one column to the right turn 2 x 2 into 3 x 3.
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 3);
    action("deleteTable")->trigger();
    EXPECT_EQ(form->editor()->textCursor().currentTable(), nullptr);
    EXPECT_TRUE(form->isModified());

    // Removing a page break is offered only while the caret is at a break, so it turns off again
    // once the break is gone.
    action("pageBreak")->trigger();
    EXPECT_TRUE(action("removePageBreak")->isEnabled());
    action("removePageBreak")->trigger();
    EXPECT_FALSE(action("removePageBreak")->isEnabled());

    // Read-only mode turns off insert commands but leaves printing available.
    form->SetEditorReadOnly(true);
    EXPECT_FALSE(action("insertTable")->isEnabled());
    EXPECT_FALSE(action("horizontalLine")->isEnabled());
    EXPECT_TRUE(action("print")->isEnabled());
}

// The page-number dialog has OK enabled from the start and gives back the fields it was opened
// with.
TEST(NumberForm, OkIsReadyAtOnceAndGivesTheFields) {
    PageNumbers n;
    n.first = 3;
    n.hAlign = 2;
    NumberForm dialog(n);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.numbers().first, 3);
    EXPECT_EQ(dialog.numbers().hAlign, 2);
    // fontSize was not set on the input, so the 8 shown is the PageNumbers default carried
    // through.
    EXPECT_EQ(dialog.numbers().fontSize, 8);
    // The dialog holds exactly two spin boxes, and the second one edits fromNumber.
    auto spins = dialog.findChildren<QSpinBox*>();
    ASSERT_EQ(spins.size(), 2);
    spins[1]->setValue(5);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.numbers().fromNumber, 5);
}

// applyTo returns false and writes nothing when the part was not edited. When it was edited, it
// writes only the part the dialog was opened for.
TEST(HeaderFooterDialog, OkWritesOnlyAnEditedPart) {
    NoteDocument note;
    note.footerHtml = QStringLiteral("<p>kept footer</p>");
    HeaderFooterDialog header(note, HeaderFooterDialog::Part::Header);
    EXPECT_FALSE(header.applyTo(note));  // nothing typed
    header.editor()->setPlainText(QStringLiteral("Top of every page"));
    ASSERT_TRUE(header.applyTo(note));
    QTextDocument doc;
    // The header is compared as plain text, because the stored HTML carries markup of its own.
    doc.setHtml(note.headerHtml);
    EXPECT_EQ(doc.toPlainText(), "Top of every page");
    EXPECT_EQ(note.footerHtml, "<p>kept footer</p>");

    // The footer dialog is loaded with the note's existing footer. Clearing it counts as an edit
    // and stores an empty string.
    HeaderFooterDialog footer(note, HeaderFooterDialog::Part::Footer);
    EXPECT_EQ(footer.editor()->toPlainText(), "kept footer");
    footer.editor()->clear();
    ASSERT_TRUE(footer.applyTo(note));
    EXPECT_TRUE(note.footerHtml.isEmpty());
}

// Entries in the zoom menu set the zoom box and the note's percentage in the same way a choice in
// the box does. A soft break stays inside its paragraph.
TEST_F(PageViewTest, ZoomMenuEntryActsAsTheBoxAndSoftBreakStaysInTheParagraph) {
    form->ShowNote(note);
    QMenu* zoom = action("zoom")->menu();
    ASSERT_NE(zoom, nullptr);
    // The menu holds eight entries, and the second one is "25%".
    ASSERT_EQ(zoom->actions().size(), 8);
    zoom->actions()[1]->trigger();  // "25%"
    EXPECT_EQ(pages().zoomBox()->currentText(), "25%");
    EXPECT_EQ(pages().zoomPercent(), 25);
    EXPECT_EQ(form->noteDocument().property("ZoomPercent"), "25");

    form->editor()->insertPlainText("a");
    action("softBreak")->trigger();
    form->editor()->insertPlainText("b");
    // A soft break inserts QChar::LineSeparator inside the current block instead of starting a new
    // paragraph, so there is still only one block.
    EXPECT_EQ(form->editor()->document()->blockCount(), 1);
    EXPECT_EQ(form->editor()->document()->firstBlock().text(), QString("a") + QChar::LineSeparator + "b");
}

// Laying out pages, changing zoom and switching views must leave both the text and its undo stack
// as they were.
TEST_F(PageViewTest, PagesAreLaidOutWithoutTouchingTheTextOrItsUndoSteps) {
    NoteDocument doc;
    QString body;
    for (int i = 0; i < 400; ++i)
        body += QStringLiteral("<p>Line %1 of a note long enough for several pages.</p>").arg(i);
    doc.bodyHtml = body;
    ASSERT_TRUE(WriteNoteText(kb, note, SaveNoteDocument(doc)).ok());
    // A fixed window size gives the viewport a known height for the scroll-range check below.
    form->resize(900, 700);
    form->ShowNote(note);
    NoteEditor* editor = form->editor();
    PageView* view = editor->pageView();
    // Loading a note adds no undo steps.
    EXPECT_EQ(editor->document()->availableUndoSteps(), 0);
    editor->textCursor().insertText(QStringLiteral("typed "));
    // The count is taken after one real edit, so the later check shows that layout added no steps
    // on top of it.
    const int steps = editor->document()->availableUndoSteps();

    action("viewPages")->trigger();
    for (const char* zoom : {"200%", "50%", "100%"})
        pages().chooseZoomText(QString::fromLatin1(zoom));
    action("viewWeb")->trigger();
    action("viewPages")->trigger();
    EXPECT_EQ(editor->document()->availableUndoSteps(), steps);
    EXPECT_TRUE(editor->document()->toPlainText().startsWith("typed Line 0"));

    // 400 long paragraphs must fill more than three pages.
    const int count = view->pageCount();
    EXPECT_GT(count, 3);
    editor->moveCursor(QTextCursor::End);
    const CaretPlace end = view->caretPlace();
    // The caret at the end of the text is on the last page, and its place on that page is known.
    EXPECT_EQ(end.page, count);
    EXPECT_EQ(end.pageCount, count);
    EXPECT_TRUE(end.positionKnown);
    EXPECT_GT(end.yMm, 20.0);  // below the top margin of its page
    editor->moveCursor(QTextCursor::Start);
    EXPECT_EQ(view->caretPlace().line, 1);
    EXPECT_EQ(view->caretPlace().page, 1);
    // The scroll bar reaches the end of the last page, not only its last line.
    EXPECT_GE(editor->verticalScrollBar()->maximum() + editor->viewport()->height(),
              int(count * view->geometry().pitch()));

    // The page margins the view keeps in the document are not part of the stored text.
    ASSERT_TRUE(form->SaveNote(false));
    // "-qt-table-type: root" is how Qt's HTML writes root-frame formatting. Its absence shows the
    // view's page margins were not saved with the body.
    EXPECT_FALSE(stored().bodyHtml.contains("-qt-table-type: root"));
    EXPECT_TRUE(stored().bodyHtml.contains("typed Line 0"));
}

// Page numbers are drawn into the footer band, and hiding them leaves that band blank.
TEST_F(PageViewTest, PageNumbersAreDrawnInTheirBand) {
    form->ShowNote(note);
    form->editor()->insertPlainText("text");
    action("viewPages")->trigger();
    PageView* view = form->editor()->pageView();
    const PageGeometry& g = view->geometry();
    // Renders page 1 at its full size and counts the pixels darker than middle grey (qGray below
    // 128) inside the footer band.
    auto darkPixelsInFooter = [&] {
        const QImage page = view->renderPage(1, g.page.toSize());
        const QRectF band = FooterBand(QRectF(QPointF(0, 0), g.page), g.textRect(0).translated(0, -g.gap / 2));
        int dark = 0;
        for (int y = int(band.top()); y < int(band.bottom()); ++y)
            for (int x = int(band.left()); x < int(band.right()); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(darkPixelsInFooter(), 0);
    PageNumbers hidden;
    hidden.visible = false;
    // With numbers hidden, no dark pixel is left, so nothing else draws in that band.
    pages().setPageNumbers(hidden);
    EXPECT_EQ(darkPixelsInFooter(), 0);
}

// The status fields, the ruler unit, the ruler choice and the thumbnails all follow the user's
// choices.
TEST_F(PageViewTest, CaretFieldsUnitsRulersAndThumbnailsFollowTheChoices) {
    NoteDocument doc;
    for (int i = 0; i < 200; ++i)
        doc.bodyHtml += QStringLiteral("<p>Line %1</p>").arg(i);
    ASSERT_TRUE(WriteNoteText(kb, note, SaveNoteDocument(doc)).ok());
    QStringList fields;
    // Keeps the last page, line and column strings that the form reported.
    QObject::connect(form.get(), &EditForm::caretStatusChanged, form.get(),
                     [&](const QString& page, const QString& line, const QString& column) {
                         fields = {page, line, column};
                     });
    form->ShowNote(note);
    action("viewPages")->trigger();
    // Pending events are run before the fields are read, because the status is checked only after
    // the event loop has had a turn.
    QCoreApplication::processEvents();
    ASSERT_EQ(fields.size(), 3);
    const int count = form->editor()->pageView()->pageCount();
    EXPECT_EQ(fields[0], QStringLiteral("Page 1 of %1").arg(count));
    // The line field carries the caret's position in the current unit inside brackets, here
    // centimetres.
    EXPECT_TRUE(fields[1].startsWith("Line 1 [") && fields[1].endsWith(" cm]")) << fields[1].toStdString();
    EXPECT_TRUE(fields[2].startsWith("Col 1 [")) << fields[2].toStdString();

    // A unit chosen on a ruler is the document's: a change, and the status speaks it.
    emit pages().rulerMenu()->unitChosen(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->noteDocument().layout.unit, 2);
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(fields[1].endsWith(" mm]")) << fields[1].toStdString();

    // The ruler choice goes into the form's preferences rather than the note: horizontal off,
    // vertical on.
    emit pages().rulerMenu()->rulersChoiceChanged(Rulers{false, true});
    EXPECT_FALSE(form->preferences().horizRuler);
    EXPECT_TRUE(form->preferences().vertRuler);

    auto* thumbnails = form->findChild<PageThumbnails*>();
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_FALSE(thumbnails->isVisible());
    action("thumbnails")->trigger();
    EXPECT_TRUE(form->preferences().thumbnails);
    EXPECT_TRUE(thumbnails->isVisible());
    EXPECT_EQ(thumbnails->pageCount(), count);
    // Choosing the last thumbnail scrolls the view. A caret placed at a point near the top of the
    // viewport then lands on that last page.
    emit thumbnails->pageChosen(count);
    form->editor()->setTextCursor(form->editor()->cursorForPosition(QPoint(100, 100)));
    EXPECT_EQ(form->editor()->pageView()->caretPlace().page, count);

    // Without a note the fields are empty.
    form->ShowNoNote();
    QCoreApplication::processEvents();
    EXPECT_EQ(fields, QStringList({QString(), QString(), QString()}));
}

// The header is edited in an editor placed over the page, and its text reaches the note whether
// the note is saved, Escape is pressed or the view is left.
TEST_F(PageViewTest, HeaderIsEditedInPlaceOnThePageAndSavedWithTheNote) {
    form->ShowNote(note);
    action("viewPages")->trigger();
    // The close command is off until a header or footer is being edited.
    EXPECT_FALSE(action("closeHeaderFooter")->isEnabled());
    action("editHeader")->trigger();
    auto* part = form->editor()->viewport()->findChild<QTextEdit*>("PartEditor");
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(action("closeHeaderFooter")->isEnabled());
    // It sits in the header band of the first page.
    const PageView* view = form->editor()->pageView();
    // The part editor's geometry matches the header rectangle of page index 0.
    EXPECT_EQ(part->geometry(), view->partRect(PagePart::Header, 0));
    part->insertPlainText("Chapter one");
    EXPECT_TRUE(form->isModified());

    // Saving while the header is open keeps what was typed.
    ASSERT_TRUE(form->SaveNote(false));
    EXPECT_TRUE(stored().headerHtml.contains("Chapter one"));

    part->insertPlainText(" and two");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes the part editor and commits its text to the note document.
    QCoreApplication::sendEvent(part, &escape);
    EXPECT_FALSE(part->isVisible());
    EXPECT_TRUE(form->noteDocument().headerHtml.contains("Chapter one and two"));
    ASSERT_TRUE(form->SaveNote(false));
    EXPECT_TRUE(stored().headerHtml.contains("Chapter one and two"));
    EXPECT_TRUE(stored().footerHtml.isEmpty());

    // The footer opened and the view left: the editing ends with the text kept.
    action("editFooter")->trigger();
    part->insertPlainText("Page footer");
    // Leaving the Pages view ends the footer editing and keeps the text.
    action("viewNormal")->trigger();
    EXPECT_FALSE(part->isVisible());
    EXPECT_TRUE(form->noteDocument().footerHtml.contains("Page footer"));
}

// Margins that together exceed the page still give a usable layout: at least one page, fewer than
// 100 pages, a text area of positive size, and all the text loaded.
TEST_F(PageViewTest, MarginsLargerThanThePageStillLayOutTheText) {
    NoteDocument doc;
    // The stored ViewMode "2" opens the note straight in Pages view.
    doc.setProperty("ViewMode", "2");
    doc.layout.marginTop = 200;
    doc.layout.marginBottom = 200;  // more than the 297 mm of A4 together
    doc.layout.marginLeft = 9000;
    for (int i = 0; i < 50; ++i)
        doc.bodyHtml += QStringLiteral("<p>Line %1</p>").arg(i);
    ASSERT_TRUE(WriteNoteText(kb, note, SaveNoteDocument(doc)).ok());
    form->ShowNote(note);
    PageView* view = form->editor()->pageView();
    EXPECT_EQ(pages().viewMode(), ViewMode::Pages);
    const int count = view->pageCount();
    EXPECT_GE(count, 1);
    EXPECT_LT(count, 100);
    EXPECT_GT(view->geometry().textRect(0).height(), 0);
    EXPECT_GT(view->geometry().textWidth(), 0);
    EXPECT_TRUE(form->editor()->document()->toPlainText().contains("Line 49"));
}

// Grid lines are painted only for tables without a border, and anchor flags only where an anchor
// is named.
TEST(TextMarks, GridLinesOnlyForBorderlessTablesAndFlagsAtAnchors) {
    // Lays the HTML out 400 wide, paints either grid lines or anchor marks over a white 400 x 300
    // image, and counts the pixels that are no longer white.
    auto marked = [](const QString& html, bool grid) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.setTextWidth(400);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QRectF all(0, 0, 400, 300);
        if (grid)
            PaintTableGridLines(painter, doc, all, 1.0);
        else
            PaintAnchorMarks(painter, doc, all, 1.0);
        painter.end();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += image.pixel(x, y) != qRgb(255, 255, 255);
        return coloured;
    };
    const QString table = QStringLiteral("<table border=%1><tr><td>a</td><td>b</td></tr></table>");
    EXPECT_GT(marked(table.arg(0), true), 0);
    EXPECT_EQ(marked(table.arg(1), true), 0);  // the table draws its own lines
    // A paragraph with a named anchor gets a mark, and the same kind of paragraph without one gets
    // none.
    EXPECT_GT(marked(QStringLiteral("<p>before <a name=\"here\">x</a></p>"), false), 0);
    EXPECT_EQ(marked(QStringLiteral("<p>no anchor here</p>"), false), 0);
}

// A margin change made through setPageLayout is an undo step in the editor. Undo restores the
// earlier margin, and redo brings the new one back.
TEST_F(PageViewTest, UndoingAMarginChangeGivesTheNoteItsMarginsBack) {
    form->ShowNote(note);
    form->editor()->insertPlainText("text");
    PageLayout wider = form->noteDocument().layout;
    wider.marginLeft = 45;
    pages().setPageLayout(wider);
    EXPECT_EQ(form->noteDocument().layout.marginLeft, 45);
    form->editor()->undo();
    // 20 is the left margin of a fresh note. documentHasMargins confirms that the laid-out
    // document took it back too, not only the stored layout.
    EXPECT_EQ(form->noteDocument().layout.marginLeft, 20);
    EXPECT_TRUE(form->editor()->pageView()->documentHasMargins(form->noteDocument().layout));
    EXPECT_EQ(form->editor()->toPlainText(), "text");
    form->editor()->redo();
    EXPECT_EQ(form->noteDocument().layout.marginLeft, 45);
    ASSERT_TRUE(form->SaveNote(false));
    EXPECT_EQ(stored().layout.marginLeft, 45);
}

// Undoing past a format change that squeezed the margins brings back the starting format, both in
// the note and in the box.
TEST_F(PageViewTest, UndoPastAFormatThatSqueezedTheMarginsDoesNotStick) {
    form->ShowNote(note);
    form->editor()->insertPlainText("text");
    action("viewPages")->trigger();
    pages().setPageFormat(13);  // A10, 26 x 37 mm: 20 mm margins leave no text
    EXPECT_EQ(form->noteDocument().layout.pageFormat, 13);
    QTextDocument* doc = form->editor()->document();
    // Undo runs back through the squeezed margins and the typing to an empty text.
    for (int i = 0; i < 5 && doc->isUndoAvailable(); ++i)
        form->editor()->undo();
    EXPECT_FALSE(doc->isUndoAvailable());
    EXPECT_EQ(form->editor()->toPlainText(), "");
    // Index 7 is the format a fresh note starts with, the one shown as "A4".
    EXPECT_EQ(form->noteDocument().layout.pageFormat, 7);
    EXPECT_EQ(pages().pageFormatBox()->currentIndex(), 7);
}

// Every page set-up change, on a note with typing under it, must undo and redo as exactly one
// step, and what is saved must match the set-up shown.
TEST_F(PageViewTest, EachSetUpChangeIsAnUndoStepOfItsOwn) {
    // Writes `text` into the header or footer dialog that opens next and confirms it.
    auto answerPartDialog = [](const char* text) {
        // editHeader and editFooter open a modal dialog whose exec does not return until the
        // dialog closes. A zero-delay timer fills in and accepts the dialog from inside that
        // dialog's event loop.
        QTimer::singleShot(0, [text] {
            auto* dialog = qobject_cast<HeaderFooterDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->editor()->setPlainText(QString::fromLatin1(text));
            dialog->accept();
        });
    };
    // Each case names a set-up change, tells whether it needs the Pages view, and makes the
    // change.
    const struct {
        const char* name;
        bool pages;  // in the Pages view
        std::function<void()> change;
    } cases[] = {
        {"format", false,
         [&] {
             pages().pageFormatBox()->setCurrentIndex(36);
             emit pages().pageFormatBox()->activated(36);
         }},
        // A10 leaves no room for 20 mm margins: the squeezed margins go into the document.
        {"format squeezing the margins", true, [&] { pages().setPageFormat(13); }},
        {"orientation", false, [&] { action("landscape")->trigger(); }},
        {"margins", false,
         [&] {
             PageLayout wider = form->noteDocument().layout;
             wider.marginLeft = 45;
             pages().setPageLayout(wider);
         }},
        {"margins dragged on a ruler", true,
         [&] { emit form->findChild<EditorRulers*>()->marginsDragged(Qt::Horizontal, 30, 25); }},
        {"unit", false, [&] { emit pages().rulerMenu()->unitChosen(2); }},
        {"page numbers", true,
         [&] {
             PageNumbers numbers = ReadPageNumbers(form->noteDocument());
             numbers.hAlign = 2;
             numbers.first = 3;
             pages().setPageNumbers(numbers);
         }},
        {"header", false,
         [&] {
             answerPartDialog("Head line");
             action("editHeader")->trigger();
         }},
        {"footer", false,
         [&] {
             answerPartDialog("Foot line");
             action("editFooter")->trigger();
         }},
        {"header edited in place", true,
         [&] {
             action("editHeader")->trigger();
             form->editor()->viewport()->findChild<QTextEdit*>("PartEditor")->insertPlainText("On the page");
             action("closeHeaderFooter")->trigger();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new note row, so its undo stack starts empty and one case cannot undo
        // into another.
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 1, 1, ?1, 0)",
                             QString::fromLatin1(c.name))
                        .ok());
        const qint64 id = kv::test::database(kb).lastInsertId();
        form->ShowNote(id);
        action(c.pages ? "viewPages" : "viewNormal")->trigger();
        NoteEditor* editor = form->editor();
        PageView* view = editor->pageView();
        // Typing comes first, so the change sits on top of a typing step and the undo order can be
        // checked.
        editor->insertPlainText("typed");
        const PageSetUp before = pages().setUp();
        c.change();
        const PageSetUp after = pages().setUp();
        // Each change must really alter the set-up, or the checks that follow would prove nothing.
        ASSERT_FALSE(after == before);

        // The first undo reverts only the set-up change, leaving the text and the document's
        // margins as they were before the change.
        editor->undo();
        EXPECT_TRUE(pages().setUp() == before);
        EXPECT_TRUE(view->documentHasMargins(before.layout));
        EXPECT_EQ(pages().pageFormatBox()->currentIndex(), before.layout.pageFormat);
        EXPECT_EQ(editor->toPlainText(), "typed");
        // The second undo removes the typing and leaves the set-up unchanged.
        editor->undo();
        EXPECT_EQ(editor->toPlainText(), "");
        EXPECT_TRUE(pages().setUp() == before);

        editor->redo();
        EXPECT_EQ(editor->toPlainText(), "typed");
        EXPECT_TRUE(pages().setUp() == before);
        // Redoing the change restores the after state exactly, and no redo step is left.
        editor->redo();
        EXPECT_TRUE(pages().setUp() == after);
        EXPECT_TRUE(view->documentHasMargins(after.layout));
        EXPECT_EQ(pages().pageFormatBox()->currentIndex(), after.layout.pageFormat);
        EXPECT_FALSE(editor->document()->isRedoAvailable());

        // What is shown is what is saved.
        ASSERT_TRUE(form->SaveNote(false));
        // The note is read straight from the knowledge base, so the check compares saved data
        // rather than the form's copy.
        const NoteDocument saved = LoadNoteDocument(ReadNoteText(kb, id).valueOr({})).valueOr({});
        EXPECT_TRUE(saved.layout == after.layout);
        EXPECT_EQ(saved.headerHtml, after.headerHtml);
        EXPECT_EQ(saved.footerHtml, after.footerHtml);
        EXPECT_TRUE(ReadPageNumbers(saved) == after.numbers);
        EXPECT_EQ(ReadPageFormat(saved), after.layout.pageFormat);
    }
}

// Two set-up changes made one after another are undone in reverse order, one per undo. A newly
// opened note has nothing to undo.
TEST_F(PageViewTest, SetUpChangesInARowAreUndoneOneByOne) {
    form->ShowNote(note);
    pages().setPageFormat(36);
    action("landscape")->trigger();
    form->editor()->undo();
    EXPECT_FALSE(form->noteDocument().layout.landscape);
    EXPECT_EQ(form->noteDocument().layout.pageFormat, 36);
    form->editor()->undo();
    // Undoing both changes returns to format 7 and leaves the undo stack empty.
    EXPECT_EQ(form->noteDocument().layout.pageFormat, 7);
    EXPECT_FALSE(form->editor()->document()->isUndoAvailable());

    // Another note starts with nothing to undo: no set-up of this one can reach it.
    form->editor()->redo();
    ASSERT_TRUE(kv::test::database(kb)
                    .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 1, 1, ?1, 0)",
                         QStringLiteral("Other"))
                    .ok());
    form->ShowNote(kv::test::database(kb).lastInsertId());
    // The other note opens with an empty undo stack and the starting format, even though the first
    // note had a change redone just before.
    EXPECT_FALSE(form->editor()->document()->isUndoAvailable());
    EXPECT_EQ(form->noteDocument().layout.pageFormat, 7);
}
