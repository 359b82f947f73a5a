// The Table and Insert commands on a document: table shape after each command, and the
// inserted lines, breaks, symbols and anchors surviving the stored HTML form.

#include "editor/insert/InsertCommands.h"
#include "editor/table/TableCommands.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// A cursor selecting the cells from (r0, c0) to (r1, c1).
QTextCursor selectCells(QTextTable* table, int r0, int c0, int r1, int c1) {
    // The anchor stays at the start of (r0, c0) and the position moves with KeepAnchor to the
    // start of (r1, c1). A selection spanning several cells of one table becomes a rectangular
    // cell selection covering both corners.
    QTextCursor c = table->cellAt(r0, c0).firstCursorPosition();
    c.setPosition(table->cellAt(r1, c1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    return c;
}

}  // namespace

TEST(TableCommands, InsertRefusesSizesOutOfRange) {
    QTextDocument doc;
    QTextCursor c(&doc);
    // Zero rows and one column above kMaxTableColumns are both refused with nullptr. The same
    // cursor then inserts a 2 by 3 table.
    EXPECT_EQ(InsertTable(c, 0, 3), nullptr);
    EXPECT_EQ(InsertTable(c, 3, kMaxTableColumns + 1), nullptr);
    QTextTable* table = InsertTable(c, 2, 3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    // The cursor passed in ends up inside the new table, and the table gets a border width above
    // zero.
    EXPECT_EQ(c.currentTable(), table);
    EXPECT_GT(table->format().border(), 0);
}

TEST(TableCommands, RowsAndColumnsFollowTheCursorOrSelection) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* table = InsertTable(c, 2, 2);
    table->cellAt(1, 1).firstCursorPosition().insertText("x");

    QTextCursor at = table->cellAt(1, 1).firstCursorPosition();
    // With false the new row goes above, at index 1, so the "x" cell moves from (1,1) down to
    // (2,1).
    ASSERT_TRUE(InsertRows(at, false));  // above row 1
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().block().text(), "x");

    QTextCursor sel = selectCells(table, 0, 0, 1, 1);
    // The selection covers columns 0 and 1, so two columns are added to the right of column 1,
    // giving 2 + 2 = 4.
    ASSERT_TRUE(InsertColumns(sel, true));  // two columns to the right of the selection
    EXPECT_EQ(table->columns(), 4);

    QTextCursor cols = selectCells(table, 0, 2, 0, 3);
    // Columns 2 and 3 are the two just added; deleting both brings the count back to 2.
    ASSERT_TRUE(DeleteColumns(cols));
    EXPECT_EQ(table->columns(), 2);

    QTextCursor row = table->cellAt(0, 0).firstCursorPosition();
    // Deleting row 0 leaves 2 rows, and "x" moves back up from (2,1) to (1,1).
    ASSERT_TRUE(DeleteRows(row));
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), "x");

    // A cursor at the document's end lies after the table, outside every cell, so each table
    // command returns false.
    QTextCursor outside(&doc);
    outside.movePosition(QTextCursor::End);
    EXPECT_FALSE(InsertRows(outside, true));
    EXPECT_FALSE(MergeCells(outside));
    EXPECT_FALSE(DeleteTable(outside));
}

TEST(TableCommands, MergeThenSplitRestoresSingleCells) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* table = InsertTable(c, 3, 3);
    QTextCursor single = table->cellAt(1, 1).firstCursorPosition();
    // A single cell without a selection has nothing to merge, and an unmerged cell has nothing to
    // split.
    EXPECT_FALSE(MergeCells(single));
    EXPECT_FALSE(SplitCell(single));

    QTextCursor sel = selectCells(table, 0, 0, 1, 1);
    // Merging the top-left 2 by 2 block makes cell (0,0) span 2 rows and 2 columns.
    ASSERT_TRUE(MergeCells(sel));
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);

    QTextCursor in = table->cellAt(0, 0).firstCursorPosition();
    ASSERT_TRUE(SplitCell(in));
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 1);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 1);
}

TEST(TableCommands, DeletingTheTableOrAllRowsKeepsTheTextAround) {
    for (int how = 0; how < 2; ++how) {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("before");
        c.insertBlock();
        QTextTable* table = InsertTable(c, 2, 2);
        QTextCursor after(&doc);
        after.movePosition(QTextCursor::End);
        after.insertText("after");
        // The selection covers column 0 of both rows, so in the second pass DeleteRows removes
        // every row, which must remove the table as well.
        QTextCursor in = selectCells(table, 0, 0, 1, 0);
        ASSERT_TRUE(how == 0 ? DeleteTable(in) : DeleteRows(in));
        // No child frames left means the table frame is gone from the root frame in both passes.
        EXPECT_EQ(doc.rootFrame()->childFrames().size(), 0);
        EXPECT_TRUE(doc.toPlainText().contains("before"));
        EXPECT_TRUE(doc.toPlainText().contains("after"));
    }
}

TEST(InsertCommands, LineBreakSymbolAndAnchorSurviveHtml) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("one");
    InsertHorizontalLine(c);
    c.insertText("two");
    InsertPageBreak(c);
    c.insertText("three");
    // A code point above U+FFFF takes a surrogate pair in QString; the later check compares it
    // with its UTF-8 form.
    InsertSymbol(c, U'\U0001F600');
    // A name of spaces only is refused, while "mark" is accepted.
    EXPECT_FALSE(InsertAnchor(c, "  "));
    ASSERT_TRUE(InsertAnchor(c, "mark"));

    QTextDocument copy;
    // Every check below reads the copy reloaded from HTML, not the original document.
    copy.setHtml(doc.toHtml());
    bool rule = false;
    // The ruler may sit on any block, so the loop only asks whether some block carries it.
    for (QTextBlock b = copy.begin(); b.isValid(); b = b.next())
        rule = rule || b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    EXPECT_TRUE(rule);
    const QTextBlock last = copy.lastBlock();
    // The page break was inserted right before "three", so the reloaded last block starts with
    // that text and has AlwaysBefore in its policy.
    EXPECT_TRUE(last.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_TRUE(last.text().startsWith(QString::fromUtf8("three\xF0\x9F\x98\x80")));
    EXPECT_EQ(AnchorNames(copy), QStringList{"mark"});

    QTextCursor inLast(last);
    EXPECT_TRUE(HasPageBreak(inLast));
    // Removing the break succeeds once; a second removal finds no break and returns false.
    ASSERT_TRUE(RemovePageBreak(inLast));
    EXPECT_FALSE(HasPageBreak(inLast));
    EXPECT_FALSE(RemovePageBreak(inLast));
}
