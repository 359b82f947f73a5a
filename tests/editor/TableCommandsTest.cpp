// The Table commands that select, lay out, sort, convert and split tables, and the table
// properties: the shape and text after each command, one undo step each, and cell alignment,
// borders and properties surviving the stored HTML form.

#include "editor/table/TableBorders.h"
#include "editor/table/TableCommands.h"
#include "editor/table/TableLayoutCommands.h"
#include "editor/table/TableProperties.h"
#include "editor/table/TableRowCommands.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace kv::editor;

// Lets GoogleTest print QString values in failure messages as quoted UTF-8 text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Selects from the cell's first to its last cursor position and returns that text;
// QTextCursor::selectedText joins several paragraphs with U+2029, which is why merged cells are
// later checked with startsWith.
QString cellText(const QTextTable* table, int row, int column) {
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    c.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// A table filled row by row from `rows`, after a "before" paragraph and before an "after" one.
QTextTable* makeTable(QTextDocument& doc, const QList<QStringList>& rows) {
    // The table goes into the second paragraph, right after "before"; its column count comes from
    // the first row, so `rows` must hold at least one non-empty row.
    QTextCursor c(&doc);
    c.insertText("before");
    c.insertBlock();
    QTextTable* table = InsertTable(c, int(rows.size()), int(rows[0].size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows[r].size(); ++col)
            table->cellAt(r, col).firstCursorPosition().insertText(rows[r][col]);
    // The document's end lies in the paragraph after the table, so "after" lands below it.
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertText("after");
    return table;
}

// Returns the texts of one column from top to bottom.
QStringList column(const QTextTable* table, int col) {
    QStringList texts;
    for (int r = 0; r < table->rows(); ++r)
        texts.append(cellText(table, r, col));
    return texts;
}

// Only direct children of the root frame are counted, so a table nested in a cell would not show
// up.
QList<QTextTable*> tablesOf(const QTextDocument& doc) {
    QList<QTextTable*> tables;
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
}

// Anchoring in one cell and moving to another makes a cell selection covering the rectangle
// between the two cells.
QTextCursor selectCells(QTextTable* table, int r0, int c0, int r1, int c1) {
    QTextCursor c = table->cellAt(r0, c0).firstCursorPosition();
    c.setPosition(table->cellAt(r1, c1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    return c;
}

// Replaces the content with its own parsed HTML, so the checks that follow see only what survives
// storage.
void reload(QTextDocument& doc) {
    const QString html = doc.toHtml();
    doc.setHtml(html);
}

}  // namespace

TEST(TableSort, NaturalOrderWithHeaderRowKeepsRowsTogether) {
    // Sorting by the Count column, 2, 9, 10 and 11 give two, nine, ten, Eleven, with Name kept
    // first as a header; descending reverses the data rows; without a header, Name's "99" count
    // sorts it last.
    const struct {
        bool descending, header;
        QStringList names;
    } cases[] = {
        {false, true, {"Name", "two", "nine", "ten", "Eleven"}},
        {true, true, {"Name", "Eleven", "ten", "nine", "two"}},
        {false, false, {"two", "nine", "ten", "Eleven", "Name"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.descending);
        QTextDocument doc;
        QTextTable* table =
            makeTable(doc, {{"Name", "Count"}, {"ten", "10"}, {"two", "2"}, {"Eleven", "11"}, {"nine", "9"}});
        // A formatted cell moves with its row.
        QTextCursor bold = table->cellAt(1, 0).firstCursorPosition();
        bold.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat heavy;
        heavy.setFontWeight(QFont::Bold);
        bold.mergeCharFormat(heavy);
        QTextTableCell tenCell = table->cellAt(1, 1);
        QTextCharFormat shaded = tenCell.format();
        shaded.setBackground(Qt::yellow);
        tenCell.setFormat(shaded);
        if (!test.header) {  // "Name" sorts after the numbers
            QTextCursor c = table->cellAt(0, 1).firstCursorPosition();
            c.insertText("99");
        }

        // A caret with no selection in any cell sorts the whole table; the options give the
        // column, the direction and whether row 0 is a header.
        QTextCursor at = table->cellAt(2, 0).firstCursorPosition();
        ASSERT_TRUE(SortTableRows(at, {1, test.descending, test.header}));
        EXPECT_EQ(column(table, 0), test.names);
        // Finds where "ten" ended up and checks that its count, its shading and its bold came
        // along, and that no other row picked up the shading.
        const int tenRow = int(test.names.indexOf("ten"));
        EXPECT_EQ(cellText(table, tenRow, 1), "10");
        EXPECT_EQ(table->cellAt(tenRow, 1).format().background().color(), QColor(Qt::yellow));
        EXPECT_EQ(table->cellAt(tenRow, 0).firstCursorPosition().charFormat().fontWeight(), QFont::Bold);
        for (int r = 0; r < table->rows(); ++r) {
            if (r != tenRow) {
                EXPECT_NE(table->cellAt(r, 1).format().background().color(), QColor(Qt::yellow)) << r;
            }
        }

        // One undo brings back the original order of the rows.
        doc.undo();
        EXPECT_EQ(column(table, 0), (QStringList{"Name", "ten", "two", "Eleven", "nine"}));
    }
}

TEST(TableSort, SelectedRowsOnlyAndRefusals) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"d"}, {"c"}, {"b"}, {"a"}});
    // Selecting rows 1 and 2 ("c" and "b") sorts just those two rows, leaving "d" and "a" where
    // they were.
    QTextCursor rows = selectCells(table, 1, 0, 2, 0);
    ASSERT_TRUE(SortTableRows(rows, {0, false, false}));
    EXPECT_EQ(column(table, 0), (QStringList{"d", "b", "c", "a"}));

    QTextCursor in = table->cellAt(0, 0).firstCursorPosition();
    EXPECT_FALSE(SortTableRows(in, {1, false, false}));  // no such column
    QTextCursor outside(&doc);
    // A cursor at the document's start sits in the "before" paragraph, outside any table, so
    // sorting is refused.
    EXPECT_FALSE(SortTableRows(outside, {0, false, false}));

    QTextDocument merged;
    QTextTable* wide = makeTable(merged, {{"b", "1"}, {"a", "2"}});
    // With the first row merged into one cell, sorting is refused and the rows keep their text.
    wide->mergeCells(0, 0, 1, 2);
    QTextCursor m = wide->cellAt(1, 0).firstCursorPosition();
    EXPECT_FALSE(SortTableRows(m, {0, false, false}));
    EXPECT_EQ(cellText(wide, 1, 0), "a");
}

TEST(TableToText, RowsBecomeTabSeparatedParagraphs) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"a", "b", "c"}, {"d", "", "f"}});
    // Cell (0, 1) ends up holding "b", an empty paragraph and "b2".
    QTextCursor second = table->cellAt(0, 1).lastCursorPosition();
    second.insertBlock();
    second.insertBlock();  // an empty paragraph adds no space
    second.insertText("b2");
    // Bold on "f" checks that the converted text keeps its character formatting.
    QTextCursor bold = table->cellAt(1, 2).firstCursorPosition();
    bold.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(heavy);

    QTextCursor in = table->cellAt(1, 1).firstCursorPosition();
    ASSERT_TRUE(ConvertTableToText(in));
    EXPECT_TRUE(tablesOf(doc).isEmpty());
    // Each row becomes a paragraph with its cells joined by tabs; paragraphs inside a cell are
    // joined by one space and empty ones dropped, and an empty cell leaves two tabs side by side.
    EXPECT_EQ(doc.toPlainText(), "before\na\tb b2\tc\nd\t\tf\nafter");
    // The cursor given to the command ends up in the first converted paragraph.
    EXPECT_EQ(in.block().text(), "a\tb b2\tc");
    // Block 2 is "d\t\tf"; its end reads the format of "f", which must still be bold.
    const QTextBlock last = doc.findBlockByNumber(2);
    QTextCursor f(last);
    f.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(f.charFormat().fontWeight(), QFont::Bold);

    doc.undo();
    ASSERT_EQ(tablesOf(doc).size(), 1);
    EXPECT_EQ(tablesOf(doc)[0]->rows(), 2);

    // A table with nothing around it.
    QTextDocument alone;
    QTextCursor c(&alone);
    // The table is the document's first content, and the cursor used to insert it is passed on to
    // the conversion.
    QTextTable* only = InsertTable(c, 1, 2);
    only->cellAt(0, 1).firstCursorPosition().insertText("x");
    ASSERT_TRUE(ConvertTableToText(c));
    EXPECT_TRUE(tablesOf(alone).isEmpty());
    EXPECT_EQ(alone.toPlainText(), "\tx");
}

TEST(TableSplit, RowsFromTheCaretGoToANewTable) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", "w"}});
    // With the caret in the first row there is nothing to split off, so the document keeps one
    // table.
    QTextCursor first = table->cellAt(0, 1).firstCursorPosition();
    EXPECT_FALSE(SplitTable(first));
    EXPECT_EQ(tablesOf(doc).size(), 1);

    // Splitting at row 2 moves rows 2 and 3 into a new table, and the cursor ends up inside that
    // new table.
    QTextCursor at = table->cellAt(2, 1).firstCursorPosition();
    ASSERT_TRUE(SplitTable(at));
    const QList<QTextTable*> tables = tablesOf(doc);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(column(tables[0], 0), (QStringList{"1", "2"}));
    EXPECT_EQ(column(tables[1], 0), (QStringList{"3", "4"}));
    EXPECT_EQ(column(tables[1], 1), (QStringList{"z", "w"}));
    EXPECT_EQ(at.currentTable(), tables[1]);
    // Apart by an empty paragraph, so that they stay two tables when stored.
    const QTextBlock between = doc.findBlock(tables[0]->lastPosition() + 1);
    EXPECT_TRUE(between.text().isEmpty());
    // The block just before the second table is the one right after the empty paragraph, so
    // nothing else lies between the two tables.
    EXPECT_EQ(doc.findBlock(tables[1]->firstPosition() - 1).position(), between.next().position());
    EXPECT_TRUE(doc.toPlainText().endsWith("after"));
    // Two tables must still be there after the HTML round trip.
    reload(doc);
    EXPECT_EQ(tablesOf(doc).size(), 2);

    doc.undo();
    doc.undo();  // the reload is not undoable; undo the split twice does no harm
    // A fresh three-row table split at row 1 must come back whole, in its first order, after one
    // undo.
    QTextDocument again;
    QTextTable* t = makeTable(again, {{"1"}, {"2"}, {"3"}});
    QTextCursor mid = t->cellAt(1, 0).firstCursorPosition();
    ASSERT_TRUE(SplitTable(mid));
    again.undo();
    ASSERT_EQ(tablesOf(again).size(), 1);
    EXPECT_EQ(column(tablesOf(again)[0], 0), (QStringList{"1", "2", "3"}));

    // The last thing in the document: the new table still gets a paragraph after it.
    QTextDocument alone;
    QTextCursor c(&alone);
    // The table starts the document and nothing follows it; splitting at its last row must still
    // give two tables that survive a reload.
    QTextTable* only = InsertTable(c, 2, 1);
    only->cellAt(1, 0).firstCursorPosition().insertText("second");
    QTextCursor second = only->cellAt(1, 0).firstCursorPosition();
    ASSERT_TRUE(SplitTable(second));
    ASSERT_EQ(tablesOf(alone).size(), 2);
    EXPECT_EQ(cellText(tablesOf(alone)[1], 0, 0), "second");
    reload(alone);
    EXPECT_EQ(tablesOf(alone).size(), 2);
}

TEST(TableSplit, MergedCellAcrossTheCutStaysAbove) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    table->mergeCells(0, 0, 2, 1);  // "a" spans rows 0 and 1
    table->mergeCells(1, 1, 2, 1);  // "d" spans rows 1 and 2
    // The row-1 cell of column 0 belongs to the merged cell that begins in row 0, so the cut is
    // refused there.
    QTextCursor top = table->cellAt(1, 0).firstCursorPosition();
    EXPECT_FALSE(SplitTable(top));  // "a" begins in the first row
    // The cut above row 1 passes through "a"'s merged cell, which stays whole in the upper table,
    // while "d" keeps its two-row span in the lower one; "c" was merged into "a"'s cell, hence
    // startsWith.
    QTextCursor at = table->cellAt(1, 1).firstCursorPosition();
    ASSERT_TRUE(SplitTable(at));
    const QList<QTextTable*> tables = tablesOf(doc);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0]->rows(), 1);
    EXPECT_EQ(tables[1]->rows(), 2);
    EXPECT_TRUE(cellText(tables[0], 0, 0).startsWith("a"));
    EXPECT_TRUE(cellText(tables[1], 0, 1).startsWith("d"));
    EXPECT_EQ(tables[1]->cellAt(0, 1).rowSpan(), 2);
}

TEST(TableCommands, DeletingTheRowsOrColumnsOfAMergedCellRemovesThemAll) {
    // The merged cell spans rows 1 and 2, or columns 1 and 2, so deleting from it removes both and
    // leaves one row or one column of the three.
    for (bool rows : {true, false}) {
        QTextDocument doc;
        QTextTable* table = makeTable(doc, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
        if (rows)
            table->mergeCells(1, 1, 2, 1);
        else
            table->mergeCells(1, 1, 1, 2);
        QTextCursor in = table->cellAt(1, 1).firstCursorPosition();
        ASSERT_TRUE(rows ? DeleteRows(in) : DeleteColumns(in));
        EXPECT_EQ(rows ? table->rows() : table->columns(), 1);
    }
}

TEST(TableSelect, PartsCoverTheCaretsRowsAndColumns) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    const struct {
        TablePart part;
        CellRange expected;
    } cases[] = {
        {TablePart::Columns, {0, 3, 1, 2}},
        {TablePart::Rows, {0, 2, 0, 3}},
        {TablePart::Table, {0, 3, 0, 3}},
    };
    for (const auto& test : cases) {
        // The selection from (0, 1) to (1, 2) covers rows 0 and 1 in columns 1 and 2; Columns
        // widens it to all three rows, Rows to all three columns, and Table to the whole 3 by 3
        // grid.
        QTextCursor c = selectCells(table, 0, 1, 1, 2);
        ASSERT_TRUE(SelectTablePart(c, test.part));
        const CellRange r = CellsAt(c);
        EXPECT_EQ(r.firstRow, test.expected.firstRow);
        EXPECT_EQ(r.rowCount, test.expected.rowCount);
        EXPECT_EQ(r.firstColumn, test.expected.firstColumn);
        EXPECT_EQ(r.columnCount, test.expected.columnCount);
    }
    // Selecting the cell selects its content, here "h".
    QTextCursor cell = table->cellAt(2, 1).firstCursorPosition();
    ASSERT_TRUE(SelectTablePart(cell, TablePart::Cell));
    EXPECT_EQ(cell.selectedText(), "h");
    QTextCursor outside(&doc);
    EXPECT_FALSE(SelectTablePart(outside, TablePart::Table));
}

TEST(TableCellLayout, VerticalAlignmentSurvivesHtml) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"a", "b"}, {"c", "d"}});
    const CellVerticalAlignment values[] = {CellVerticalAlignment::Top, CellVerticalAlignment::Middle,
                                            CellVerticalAlignment::Bottom};
    QTextCursor c = table->cellAt(0, 0).firstCursorPosition();
    // i / 2 and i % 2 map i to (0, 0), (0, 1) and (1, 0), which get Top, Middle and Bottom.
    for (int i = 0; i < 3; ++i) {
        QTextCursor cell = table->cellAt(i / 2, i % 2).firstCursorPosition();
        ASSERT_TRUE(SetCellVerticalAlignment(cell, values[i]));
    }
    // The top row then turns Bottom, and (0, 0) goes back to Default; (1, 1) was never set and
    // stays Default.
    QTextCursor both = selectCells(table, 0, 0, 0, 1);
    ASSERT_TRUE(SetCellVerticalAlignment(both, CellVerticalAlignment::Bottom));
    QTextCursor reset = table->cellAt(0, 0).firstCursorPosition();
    ASSERT_TRUE(SetCellVerticalAlignment(reset, CellVerticalAlignment::Default));

    reload(doc);
    QTextTable* copy = tablesOf(doc).value(0);
    ASSERT_NE(copy, nullptr);
    const CellVerticalAlignment expected[] = {CellVerticalAlignment::Default, CellVerticalAlignment::Bottom,
                                              CellVerticalAlignment::Bottom, CellVerticalAlignment::Default};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CellVerticalAlignmentAt(copy->cellAt(i / 2, i % 2).firstCursorPosition()), expected[i]) << i;
    // Outside a table there is no alignment to report.
    QTextCursor outside(&doc);
    EXPECT_EQ(CellVerticalAlignmentAt(outside), std::nullopt);
}

TEST(TableCellLayout, BordersSurviveHtml) {
    using E = CellEdge;
    // Widths of the four edges (left, top, right, bottom) of each cell of a 2 x 2 table with a
    // 1 px border, after a command on the block of cells given.
    const struct {
        const char* name;
        CellBorders borders;
        int r0, c0, r1, c1;
        int widths[4][4];
    } cases[] = {
        {"none on one cell", CellBorders::None, 0, 0, 0, 0, {{0, 0, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}}},
        {"none on all", CellBorders::None, 0, 0, 1, 1, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTextDocument doc;
        QTextTable* table = makeTable(doc, {{"a", "b"}, {"c", "d"}});
        QTextCursor c = selectCells(table, test.r0, test.c0, test.r1, test.c1);
        ASSERT_TRUE(SetCellBorders(c, test.borders));
        reload(doc);
        QTextTable* copy = tablesOf(doc).value(0);
        ASSERT_NE(copy, nullptr);
        for (int i = 0; i < 4; ++i)
            for (E edge : {E::Left, E::Top, E::Right, E::Bottom})
                EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(i / 2, i % 2), edge), test.widths[i][int(edge)])
                    << "cell " << i << " edge " << int(edge);
    }

    // Lines drawn again on a table without any: the outer edges of the block only.
    QTextDocument doc;
    // All borders of a 2 by 3 table are cleared, then Left and Bottom are drawn on the block of
    // columns 1 and 2, and Top on cell (0, 0) alone.
    QTextTable* table = makeTable(doc, {{"a", "b", "c"}, {"d", "e", "f"}});
    QTextCursor all = selectCells(table, 0, 0, 1, 2);
    ASSERT_TRUE(SetCellBorders(all, CellBorders::None));
    for (CellBorders b : {CellBorders::Left, CellBorders::Bottom}) {
        QTextCursor block = selectCells(table, 0, 1, 1, 2);
        ASSERT_TRUE(SetCellBorders(block, b));
    }
    QTextCursor top = table->cellAt(0, 0).firstCursorPosition();
    ASSERT_TRUE(SetCellBorders(top, CellBorders::Top));
    reload(doc);
    QTextTable* copy = tablesOf(doc).value(0);
    ASSERT_NE(copy, nullptr);
    // The left line of the block appears in both rows, and its bottom line only under columns 1
    // and 2.
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(0, 1), E::Left), 1);
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(0, 0), E::Right), 1);  // the same line
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(1, 2), E::Bottom), 1);
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(1, 0), E::Bottom), 0);
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(0, 0), E::Top), 1);
    // Only the cell given the Top command has a top edge, and no right edge was ever drawn.
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(0, 1), E::Top), 0);
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(0, 2), E::Right), 0);
    EXPECT_EQ(CellEdgeWidth(copy, copy->cellAt(1, 1), E::Left), 1);
}

TEST(TablePropertiesTest, WrittenValuesReadBackAndSurviveHtml) {
    TableProperties fixed;
    fixed.widthMode = TableProperties::WidthMode::Pixels;
    fixed.width = 320;
    fixed.alignment = TableProperties::Alignment::Center;
    fixed.borderWidth = 2;
    fixed.borderStyle = QTextFrameFormat::BorderStyle_Dashed;
    fixed.borderColor = QColor(200, 0, 0);
    fixed.cellPadding = 5;
    fixed.cellSpacing = 0;
    fixed.background = QColor(0, 200, 0);
    fixed.headerRowCount = 1;
    TableProperties automatic;
    automatic.widthMode = TableProperties::WidthMode::Automatic;
    automatic.width = 0;
    automatic.alignment = TableProperties::Alignment::Right;
    automatic.borderWidth = 0;
    automatic.cellSpacing = 4;
    // This set leaves the width mode at its default and changes only the width and the border.
    TableProperties percent;
    percent.width = 60;
    percent.borderWidth = 3;
    for (const TableProperties& p : {fixed, automatic, percent}) {
        QTextDocument doc;
        QTextTable* table = makeTable(doc, {{"a", "b"}, {"c", "d"}});
        QTextCursor c = table->cellAt(1, 1).firstCursorPosition();
        // Read straight after writing, the properties must match exactly.
        ASSERT_TRUE(WriteTableProperties(c, p));
        EXPECT_EQ(ReadTableProperties(c), p);
        reload(doc);
        // After the reload they are read from another cell, since they belong to the whole table.
        QTextCursor after = tablesOf(doc).value(0)->cellAt(0, 0).firstCursorPosition();
        const auto read = ReadTableProperties(after);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->widthMode, p.widthMode);
        EXPECT_EQ(read->width, p.width);
        EXPECT_EQ(read->alignment, p.alignment);
        EXPECT_EQ(read->borderWidth, p.borderWidth);
        // Border style and colour are compared only when a border is drawn.
        if (p.borderWidth > 0) {
            EXPECT_EQ(read->borderStyle, p.borderStyle);
            EXPECT_EQ(read->borderColor, p.borderColor);
        }
        EXPECT_EQ(read->cellPadding, p.cellPadding);
        EXPECT_EQ(read->cellSpacing, p.cellSpacing);
        EXPECT_EQ(read->background, p.background);
        EXPECT_EQ(read->headerRowCount, p.headerRowCount);
    }
}

TEST(TablePropertiesTest, OneUndoStepAndLinesOfCellBorders) {
    QTextDocument doc;
    QTextTable* table = makeTable(doc, {{"a", "b"}, {"c", "d"}});
    QTextCursor c = table->cellAt(0, 0).firstCursorPosition();
    const TableProperties before = *ReadTableProperties(c);
    TableProperties p = before;
    p.widthMode = TableProperties::WidthMode::Pixels;
    p.width = 200;
    p.borderWidth = 4;
    p.headerRowCount = 9;  // more than the table has
    ASSERT_TRUE(WriteTableProperties(c, p));
    // Nine header rows are cut to the table's two rows.
    EXPECT_EQ(ReadTableProperties(c)->headerRowCount, 2);
    // One undo brings back every property at once.
    doc.undo();
    EXPECT_EQ(ReadTableProperties(c), before);

    // With borders per cell edge, the dialog's line restyles the drawn edges only.
    QTextCursor one = table->cellAt(0, 0).firstCursorPosition();
    // Clearing one cell's borders switches the table to borders per cell edge; the reported width
    // is then 1, that of the edges still drawn.
    ASSERT_TRUE(SetCellBorders(one, CellBorders::None));
    EXPECT_EQ(ReadTableProperties(c)->borderWidth, 1);
    p = *ReadTableProperties(c);
    p.borderWidth = 3;
    // Writing width 3 thickens only the drawn edges: (1, 1)'s left edge becomes 3 while the edge
    // cleared on (0, 0) stays 0.
    ASSERT_TRUE(WriteTableProperties(c, p));
    EXPECT_EQ(CellEdgeWidth(table, table->cellAt(1, 1), CellEdge::Left), 3);
    EXPECT_EQ(CellEdgeWidth(table, table->cellAt(0, 0), CellEdge::Right), 0);
    EXPECT_EQ(ReadTableProperties(c)->borderWidth, 3);
    QTextCursor outside(&doc);
    // Outside a table nothing can be read, and writing is refused.
    EXPECT_FALSE(ReadTableProperties(outside));
    EXPECT_FALSE(WriteTableProperties(outside, p));
}
