// The Table menu on a note editor: the size picker's choice by mouse and keys, the menu's
// order and ids, enabling inside and outside a table, check marks from the caret, and a menu
// command as one undo step.

#include "editor/table/TableActions.h"
#include "editor/table/TableCommands.h"
#include "editor/table/TableLayoutCommands.h"
#include "editor/table/TablePropertiesDialog.h"
#include "editor/table/TableSizePicker.h"
#include "editor/table/TableSortDialog.h"
#include "editor/view/NoteEditor.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace kv::editor;

TEST(TableSizePicker, MouseAndKeysPickASize) {
    TableSizePicker picker;
    picker.show();  // mouse events go to shown windows only
    // The spies record each picked and cancelled emission, so the counts below show how many
    // choices were made.
    QSignalSpy picked(&picker, &TableSizePicker::picked);
    QSignalSpy cancelled(&picker, &TableSizePicker::cancelled);

    // cellCenter takes zero-based row and column, so hovering cell (2, 3) marks 3 rows by 4
    // columns.
    QTest::mouseMove(&picker, picker.cellCenter(2, 3));
    EXPECT_EQ(picker.rows(), 3);
    EXPECT_EQ(picker.columns(), 4);
    // A click emits picked with the marked size as rows then columns.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.cellCenter(2, 3));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0], (QVariantList{3, 4}));

    // reset clears the marked size, which reads 0 rows afterwards, so the key walk starts from
    // nothing.
    picker.reset();
    // The three Right presses mark the columns; Down adds the second row and Left takes back the
    // third column, ending at 2 rows by 2 columns.
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
        QTest::keyClick(&picker, Qt::Key(key));
    EXPECT_EQ(picker.rows(), 2);
    EXPECT_EQ(picker.columns(), 2);
    QTest::keyClick(&picker, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1], (QVariantList{2, 2}));
    // Escape emits cancelled, not picked.
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_EQ(cancelled.size(), 1);
    picker.reset();
    QTest::keyClick(&picker, Qt::Key_Return);  // nothing marked: nothing picked
    EXPECT_EQ(picked.size(), 2);
}

TEST(TableSizePicker, GrowsAtItsEdgeUpToTheLimit) {
    TableSizePicker picker;
    picker.show();  // mouse events go to shown windows only
    QSignalSpy grown(&picker, &TableSizePicker::grown);
    EXPECT_EQ(picker.shownRows(), TableSizePicker::kStartRows);
    EXPECT_EQ(picker.shownColumns(), TableSizePicker::kStartColumns);
    // Hovering a cell in the last shown column adds one column and no row, fires grown once, and
    // resizes the widget to its new size hint.
    QTest::mouseMove(&picker, picker.cellCenter(0, TableSizePicker::kStartColumns - 1));
    EXPECT_EQ(picker.shownColumns(), TableSizePicker::kStartColumns + 1);
    EXPECT_EQ(picker.shownRows(), TableSizePicker::kStartRows);
    EXPECT_EQ(grown.size(), 1);
    EXPECT_EQ(picker.size(), picker.sizeHint());
    // Each move goes to the current bottom-right cell, so the grid keeps growing until both counts
    // stop at their limits; 40 moves are enough to reach them.
    for (int i = 0; i < 40; ++i)
        QTest::mouseMove(&picker, picker.cellCenter(picker.shownRows() - 1, picker.shownColumns() - 1));
    EXPECT_EQ(picker.shownRows(), TableSizePicker::kMaxShownRows);
    EXPECT_EQ(picker.shownColumns(), TableSizePicker::kMaxShownColumns);
    EXPECT_EQ(picker.rows(), TableSizePicker::kMaxShownRows);
    // reset shrinks the grid back to its starting rows and clears the marked size.
    picker.reset();
    EXPECT_EQ(picker.shownRows(), TableSizePicker::kStartRows);
    EXPECT_EQ(picker.rows(), 0);
}

namespace {

// Separators become "-", and other actions lose the first seven characters of their object name,
// so the list compares with bare ids.
QStringList idsOf(const QList<QAction*>& actions) {
    QStringList ids;
    for (QAction* a : actions)
        ids.append(a->isSeparator() ? QStringLiteral("-") : a->objectName().mid(7));
    return ids;
}

}  // namespace

TEST(TableActions, MenuOrderAndEnablingFollowTheCaret) {
    NoteEditor editor;
    TableActions actions(&editor, nullptr);
    // The expected order lists the menu's groups with a "-" where each separator stands.
    EXPECT_EQ(idsOf(actions.actions()),
              QString("insertTable tableProperties - columnLeft columnRight rowAbove rowBelow - deleteColumns "
                      "deleteRows deleteTable - mergeCells splitCell splitTable - selectCell selectColumns "
                      "selectRows selectTable - cellAlignment cellBorders - gridLines sort tableToText")
                  .split(' '));
    // Insert Table opens a submenu; the size picker lives inside it.
    ASSERT_NE(actions.action("insertTable")->menu(), nullptr);
    EXPECT_EQ(idsOf(actions.action("cellAlignment")->menu()->actions()),
              QString("alignDefault alignTop alignMiddle alignBottom").split(' '));
    EXPECT_EQ(idsOf(actions.action("cellBorders")->menu()->actions()),
              QString("borderLeft borderTop borderRight borderBottom borderAll borderNone").split(' '));

    // Not editable: everything off.
    for (QAction* a : actions.actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->objectName().toStdString();

    actions.setEditable(true);
    // With editing on and the caret in plain text, inserting a table and the grid-lines switch are
    // available, but commands that need a table stay off.
    editor.setPlainText("text");
    EXPECT_TRUE(actions.action("insertTable")->isEnabled());
    EXPECT_TRUE(actions.action("gridLines")->isEnabled());
    for (const char* id : {"tableProperties", "rowAbove", "deleteTable", "splitTable", "selectCell", "alignMiddle",
                           "borderAll", "sort", "tableToText", "mergeCells"})
        EXPECT_FALSE(actions.action(id)->isEnabled()) << id;
    // Outside a table no alignment is checked, not even the default one.
    EXPECT_FALSE(actions.action("alignDefault")->isChecked());

    // insertTable(3, 2) leaves the caret inside the new table, which currentTable then returns.
    actions.insertTable(3, 2);
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    for (const char* id : {"tableProperties", "rowAbove", "deleteTable", "selectCell", "alignMiddle", "borderAll",
                           "sort", "tableToText"})
        EXPECT_TRUE(actions.action(id)->isEnabled()) << id;
    EXPECT_FALSE(actions.action("splitTable")->isEnabled());  // first row
    EXPECT_FALSE(actions.action("mergeCells")->isEnabled());  // one cell
    EXPECT_FALSE(actions.action("splitCell")->isEnabled());   // not merged
    // A fresh cell has no vertical alignment of its own, so the default entry is checked.
    EXPECT_TRUE(actions.action("alignDefault")->isChecked());

    // The cell in row 1, column 0 gets bottom alignment directly; moving the caret there must
    // update both the enabling and the check marks.
    QTextCursor second = table->cellAt(1, 0).firstCursorPosition();
    ASSERT_TRUE(SetCellVerticalAlignment(second, CellVerticalAlignment::Bottom));
    editor.setTextCursor(second);
    // The caret is now below the first row, so splitting becomes possible.
    EXPECT_TRUE(actions.action("splitTable")->isEnabled());
    EXPECT_TRUE(actions.action("alignBottom")->isChecked());
    EXPECT_FALSE(actions.action("alignDefault")->isChecked());

    // Selecting the caret's row covers its two cells, which enables merging; merging them leaves
    // one cell spanning both columns.
    actions.action("selectRows")->trigger();
    EXPECT_TRUE(actions.action("mergeCells")->isEnabled());
    actions.action("mergeCells")->trigger();
    EXPECT_EQ(table->cellAt(1, 0).columnSpan(), 2);
    // With the caret in the merged cell, splitting that cell becomes possible.
    editor.setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    EXPECT_TRUE(actions.action("splitCell")->isEnabled());

    // Turning editing off disables everything again, even with the caret inside a table.
    actions.setEditable(false);
    for (QAction* a : actions.actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->objectName().toStdString();
}

TEST(TableActions, CommandsAreOneUndoStepAndGridLinesOnlyReport) {
    NoteEditor editor;
    TableActions actions(&editor, nullptr);
    actions.setEditable(true);
    actions.insertTable(2, 2);
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    // Only the diagonal cells get text, so the converted text has empty cells between "a" and "d".
    table->cellAt(0, 0).firstCursorPosition().insertText("a");
    table->cellAt(1, 1).firstCursorPosition().insertText("d");
    editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());

    // The HTML before the command is kept to show that one undo restores the document exactly.
    const QString before = editor.document()->toHtml();
    actions.action("tableToText")->trigger();
    EXPECT_EQ(editor.textCursor().currentTable(), nullptr);
    // Each row becomes a paragraph with cells joined by tabs: "a" and an empty cell, then an empty
    // cell and "d".
    EXPECT_TRUE(editor.toPlainText().contains("a\t\n\td"));
    // With no table under the caret, the table properties command is disabled.
    EXPECT_FALSE(actions.action("tableProperties")->isEnabled());
    editor.document()->undo();
    EXPECT_EQ(editor.document()->toHtml(), before);

    QSignalSpy changed(&actions, &TableActions::gridLinesChanged);
    // Grid lines start switched on.
    EXPECT_TRUE(actions.gridLines());
    // Triggering the checkable action toggles the setting and emits gridLinesChanged once with the
    // new value.
    actions.action("gridLines")->trigger();
    EXPECT_FALSE(actions.gridLines());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toBool(), false);
    actions.setGridLines(false);  // no change, no signal
    EXPECT_EQ(changed.size(), 1);
    // setGridLines also moves the action's check mark.
    actions.setGridLines(true);
    EXPECT_TRUE(actions.action("gridLines")->isChecked());
    EXPECT_EQ(editor.document()->toHtml(), before);  // a display switch, not an edit
}

TEST(TableDialogs, ShowTheGivenValuesAndGiveThemBack) {
    TableProperties p;
    p.widthMode = TableProperties::WidthMode::Pixels;
    p.width = 420;
    p.alignment = TableProperties::Alignment::Right;
    p.borderWidth = 2;
    p.borderStyle = QTextFrameFormat::BorderStyle_Groove;
    p.borderColor = QColor(10, 20, 30);
    p.cellPadding = 6;
    p.cellSpacing = 1;
    p.background = QColor(200, 210, 220);
    p.headerRowCount = 2;
    TableProperties automatic;
    automatic.widthMode = TableProperties::WidthMode::Automatic;
    automatic.width = 0;
    // Both a fixed pixel width and an automatic width, with two header rows inside a five-row
    // table, must come back from the dialog unchanged.
    for (const TableProperties& shown : {p, automatic}) {
        TablePropertiesDialog dialog(shown, 5);
        EXPECT_EQ(dialog.properties(), shown);
    }
    TablePropertiesDialog few(p, 1);  // header rows limited by the table's rows
    EXPECT_EQ(few.properties().headerRowCount, 1);

    // The sort dialog starts on the column given as its second argument, ascending and without a
    // header row.
    TableSortDialog sort(4, 2);
    const TableSortOptions options = sort.options();
    EXPECT_EQ(options.column, 2);
    EXPECT_FALSE(options.descending);
    EXPECT_FALSE(options.headerRow);
}

TEST(TableActions, TabWalksTheCellsAndAddsARowAtTheEnd) {
    NoteEditor editor;
    TableActions actions(&editor, nullptr);
    actions.setEditable(true);
    actions.insertTable(2, 2);
    // Reports the caret's cell as (row, column).
    const auto place = [&] {
        const QTextCursor c = editor.textCursor();
        const QTextTableCell cell = c.currentTable()->cellAt(c);
        return std::make_pair(cell.row(), cell.column());
    };
    // Typing "a" first shows that Tab moves on from a cell with text in it.
    QTest::keyClicks(&editor, "a");
    // Tab walks the cells left to right and then down: (0, 0) to (0, 1) to (1, 0); Shift+Backtab
    // goes back.
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(place(), std::make_pair(0, 1));
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(place(), std::make_pair(1, 0));
    QTest::keyClick(&editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(place(), std::make_pair(0, 1));
    QTest::keyClick(&editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(place(), std::make_pair(0, 1)) << "Ctrl+Tab stays in the cell";
    // Ctrl+Tab types a literal tab into the cell's text instead of moving.
    EXPECT_TRUE(editor.textCursor().currentTable()->cellAt(0, 1).firstCursorPosition().block().text().contains(u'\t'));
    // From (0, 1) three Tabs reach (1, 0), then (1, 1), and from that last cell add a third row
    // with the caret at (2, 0).
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&editor, Qt::Key_Tab);
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3) << "Tab in the last cell adds a row";
    EXPECT_EQ(place(), std::make_pair(2, 0));
    // One undo removes the added row and leaves a single two-row table.
    editor.undo();
    EXPECT_EQ(editor.textCursor().document()->rootFrame()->childFrames().size(), 1);
    EXPECT_EQ(qobject_cast<QTextTable*>(editor.document()->rootFrame()->childFrames().first())->rows(), 2)
        << "the new row is one undo step";
    // In the first cell Shift+Backtab has nowhere to go, so the caret stays.
    editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    QTest::keyClick(&editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(place(), std::make_pair(0, 0)) << "nothing before the first cell";
}

TEST(TableActions, PickingASizeClosesTheMenusAndATableLeavesTheList) {
    NoteEditor editor;
    TableActions actions(&editor, nullptr);
    actions.setEditable(true);
    // The caret's paragraph becomes a bulleted list item before the table goes in.
    QTextCursor c = editor.textCursor();
    c.insertText("item");
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    editor.setTextCursor(c);

    QMenu* menu = actions.action("insertTable")->menu();
    // The menu is popped up and waited on so that key presses reach the picker inside it.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto* picker = menu->findChild<TableSizePicker*>();
    ASSERT_NE(picker, nullptr);
    // Right marks a size and Return picks it, which must insert the table and close the menu.
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    // The new table's cells must not join the bullet list, while the item paragraph stays a list
    // item with its text.
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().textList(), nullptr) << "no bullet in the cell";
    EXPECT_NE(editor.document()->firstBlock().textList(), nullptr) << "the item stays an item";
    EXPECT_EQ(editor.document()->firstBlock().text(), QStringLiteral("item"));
}
