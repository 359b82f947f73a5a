/*
 * Moves, rebuilds and removes whole table rows by copying cells into CellCopy values and writing
 * them into other cells. SortTableRows copies the affected rows, orders their indices by one
 * column's text with NaturalOrder, and writes back each row that moved. SplitTable copies the rows
 * from the cut down, builds a second table with the same format and spans, and fills it before
 * removing those rows from the first. ConvertTableToText writes each row as a tab-separated
 * paragraph after the table and then deletes the table. Each command makes its changes inside one
 * edit block and leaves the cursor at a defined cell or position.
 */
#include "editor/table/TableRowCommands.h"

#include "editor/table/TableCommands.h"

#include <QCollator>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <numeric>

namespace kv::editor {

namespace {

// Everything a cell holds, so that it can be written into another cell.
struct CellCopy {
    QTextDocumentFragment content;
    QTextCharFormat format;       // the cell's own format (borders, background, alignment)
    QTextBlockFormat firstBlock;  // an inserted fragment takes the format of the block it goes into
    QTextCharFormat firstBlockChars;
};

// A cursor selecting everything from the cell's first to its last cursor position; for an empty
// cell the selection is empty.
QTextCursor cellContent(const QTextTableCell& cell) {
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c;
}

// The first block's formats are taken separately from the fragment, so writeInto can give them
// back to the target cell's first paragraph.
CellCopy copyOf(const QTextTableCell& cell) {
    const QTextCursor first = cell.firstCursorPosition();
    return {cellContent(cell).selection(), cell.format(), first.blockFormat(), first.blockCharFormat()};
}

// Replaces the target cell's format and content. Spans are stripped from the format, the old text
// is removed, the copied first-block formats are set, and then the fragment is inserted.
void writeInto(QTextTableCell cell, const CellCopy& copy) {
    QTextCharFormat format = copy.format;
    // The span belongs to the place, not to the content.
    format.clearProperty(QTextFormat::TableCellRowSpan);
    format.clearProperty(QTextFormat::TableCellColumnSpan);
    cell.setFormat(format);
    QTextCursor c = cellContent(cell);
    c.removeSelectedText();
    c.setBlockFormat(copy.firstBlock);
    c.setBlockCharFormat(copy.firstBlockChars);
    // An empty fragment is skipped, so the cell stays one empty paragraph carrying the copied
    // formats.
    if (!copy.content.isEmpty())
        c.insertFragment(copy.content);
    QTextCursor first = cell.firstCursorPosition();
    // The block format is applied once more after the insertion, so the first paragraph ends with
    // the copied format whatever the fragment brought in.
    first.setBlockFormat(copy.firstBlock);
}

// Natural order: runs of digits compare by value ("2" before "10"), the text between them by the
// user's language, case-insensitively. Done by hand as QCollator ignores its numeric mode in
// the C locale.
class NaturalOrder {
public:
    // The collator uses the default locale. m_plain switches to a plain case-insensitive
    // comparison when that locale is C.
    NaturalOrder() : m_collator(QLocale()) {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        m_plain = m_collator.locale().language() == QLocale::C;
    }

    // Walks both strings run by run, where a run is a stretch of all digits or all non-digits, and
    // returns at the first run that differs. For example, "item2" against "item10": "item"
    // matches, then the number 2 is below 10, so the result is -1.
    int compare(QStringView a, QStringView b) const {
        qsizetype i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            const bool digitA = a[i].isDigit(), digitB = b[j].isDigit();
            const qsizetype endA = runEnd(a, i, digitA), endB = runEnd(b, j, digitB);
            const QStringView runA = a.sliced(i, endA - i), runB = b.sliced(j, endB - j);
            int result = 0;
            if (digitA && digitB)
                result = compareNumbers(runA, runB);
            else if (m_plain)
                result = runA.compare(runB, Qt::CaseInsensitive);
            else
                result = m_collator.compare(runA, runB);
            if (result != 0)
                return result;
            i = endA;
            j = endB;
        }
        // When every compared run is equal, the string with characters left sorts after the other.
        // For example, "a" against "a1" gives 0 - 1 = -1.
        return int(a.size() - i > 0) - int(b.size() - j > 0);
    }

private:
    static qsizetype runEnd(QStringView s, qsizetype from, bool digits) {
        while (from < s.size() && s[from].isDigit() == digits)
            ++from;
        return from;
    }

    // Compares digit runs by value. Leading zeros are dropped, keeping at least one digit, so the
    // longer run is larger. Runs of equal length compare character by character. For example,
    // "007" equals "7", and "12" is after "9".
    static int compareNumbers(QStringView a, QStringView b) {
        while (a.size() > 1 && a[0] == u'0')
            a = a.sliced(1);
        while (b.size() > 1 && b[0] == u'0')
            b = b.sliced(1);
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }

    QCollator m_collator;
    bool m_plain = false;
};

// True when any cell in the given rows spans more than one row or column.
bool rowsHaveMergedCells(const QTextTable* table, int firstRow, int rowCount) {
    for (const QTextTableCell& cell : CellsIn(table, CellRange{firstRow, rowCount, 0, table->columns()}))
        if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
            return true;
    return false;
}

// The cell's text with its character formats, paragraphs joined by a space.
void appendCellText(QTextCursor& out, const QTextTableCell& cell) {
    // Walks the blocks from the cell's first one up to its last position. Empty paragraphs, whose
    // length 1 is only the separator, are skipped and add no space.
    const int end = cell.lastCursorPosition().position();
    bool written = false;
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.length() <= 1)
            continue;
        if (written)
            out.insertText(QStringLiteral(" "));
        written = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                out.insertText(fragment.text(), fragment.charFormat());
        }
    }
}

}  // namespace

// Picks the rows to sort. The covered rows are used when there are two or more, else the whole
// table. The header option drops row 0 only when the range starts there. For example, in a 5-row
// table with one covered cell and headerRow set, rows 1–4 are sorted; a 1-row table with a header
// leaves nothing and returns false.
bool SortTableRows(QTextCursor& cursor, const TableSortOptions& options) {
    QTextTable* table = cursor.currentTable();
    const CellRange covered = CellsAt(cursor);
    if (!table || covered.rowCount == 0 || options.column < 0 || options.column >= table->columns())
        return false;
    int firstRow = 0, rowCount = table->rows();
    if (covered.rowCount > 1) {
        firstRow = covered.firstRow;
        rowCount = covered.rowCount;
    }
    if (options.headerRow && firstRow == 0) {
        firstRow = 1;
        --rowCount;
    }
    if (rowCount < 1 || rowsHaveMergedCells(table, firstRow, rowCount))
        return false;
    // The caret's row and column are kept so that the cursor can go back to the same place in the
    // table after the contents move.
    const QTextTableCell caret = table->cellAt(cursor.position());
    const int caretRow = caret.isValid() ? caret.row() : covered.firstRow;
    const int caretColumn = caret.isValid() ? caret.column() : covered.firstColumn;

    // Every row in the range is copied before anything is written, so overwriting a row never
    // loses content still to be moved.
    QList<QList<CellCopy>> rows;
    QStringList keys;
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        QList<CellCopy> cells;
        for (int column = 0; column < table->columns(); ++column)
            cells.append(copyOf(table->cellAt(row, column)));
        keys.append(cells[options.column].content.toPlainText());
        rows.append(cells);
    }
    const NaturalOrder order;
    std::vector<int> sorted(rowCount);
    std::iota(sorted.begin(), sorted.end(), 0);
    // stable_sort keeps rows with equal keys in their former order. The descending test uses
    // result > 0, so equal keys stay in order there too.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int result = order.compare(keys[a], keys[b]);
        return options.descending ? result > 0 : result < 0;
    });

    cursor.beginEditBlock();
    for (int i = 0; i < rowCount; ++i) {
        // sorted[i] is the old index of the row that belongs at position i; rows already in place
        // are not rewritten.
        if (sorted[i] == i)
            continue;
        for (int column = 0; column < table->columns(); ++column)
            writeInto(table->cellAt(firstRow + i, column), rows[sorted[i]][column]);
    }
    cursor.endEditBlock();
    // Rows are only rewritten, never added or removed, so the saved row and column still name a
    // valid cell.
    cursor = table->cellAt(caretRow, caretColumn).firstCursorPosition();
    return true;
}

bool ConvertTableToText(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    QTextDocument* document = cursor.document();
    // Written after the table first, then the table removed, so that the text never depends on
    // positions inside a table that is going away.
    QTextCursor out(document);
    out.setPosition(table->lastPosition() + 1);
    cursor.beginEditBlock();
    // The rows go into the empty paragraph that follows a table, else into a new one before
    // the text that follows it.
    if (out.block().length() > 1) {
        // The split leaves the cursor at the start of the text that follows the table. Moving back
        // puts it in the new empty paragraph in front of that text.
        out.insertBlock();
        out.movePosition(QTextCursor::PreviousBlock);
    }
    const QTextBlockFormat plain;
    out.setBlockFormat(plain);
    for (int row = 0; row < table->rows(); ++row) {
        if (row > 0)
            out.insertBlock(plain);
        // A cell merged across rows still gets its tab in the later rows, but only the row it
        // starts in gets its text. For example, a cell covering rows 0–1 of column 0 leaves row 1
        // starting with a bare tab.
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.column() != column)
                continue;  // the rest of a cell merged across columns
            if (column > 0)
                out.insertText(QStringLiteral("\t"));
            if (cell.row() == row)
                appendCellText(out, cell);
        }
    }
    QTextCursor remove(document);
    // The selection runs from just before the table's first position to just after its last, so
    // the whole table is removed. The anchor is where the written paragraphs begin once the table
    // is gone.
    remove.setPosition(table->firstPosition() - 1);
    remove.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    const int tableStart = remove.anchor();
    remove.removeSelectedText();
    cursor.endEditBlock();
    cursor.setPosition(tableStart);
    return true;
}

// A cut at row 0 is refused, since there would be nothing above it to keep.
bool SplitTable(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    const CellRange covered = CellsAt(cursor);
    if (!table || covered.rowCount == 0 || covered.firstRow == 0)
        return false;
    const int cut = covered.firstRow;
    const int rowCount = table->rows() - cut;
    const int columns = table->columns();
    cursor.beginEditBlock();
    // A cell merged across the cut stays above.
    for (const QTextTableCell& cell : CellsIn(table, CellRange{cut, 1, 0, columns}))
        if (cell.row() < cut)
            table->splitCell(cell.row(), cell.column(), cut - cell.row(), cell.columnSpan());

    struct Span {
        int row, column, rowSpan, columnSpan;
    };
    QList<Span> spans;
    QList<QList<CellCopy>> rows;
    // Cells covered by a span get an empty copy. Cells that start a span record it relative to the
    // new table, at row - cut.
    for (int row = cut; row < table->rows(); ++row) {
        QList<CellCopy> cells;
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            const bool own = cell.row() == row && cell.column() == column;
            cells.append(own ? copyOf(cell) : CellCopy{});
            if (own && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                spans.append({row - cut, column, cell.rowSpan(), cell.columnSpan()});
        }
        rows.append(cells);
    }

    QTextCursor at(cursor.document());
    at.setPosition(table->lastPosition() + 1);
    // The empty paragraph that keeps the two tables apart; the paragraph after the table keeps
    // its own format.
    at.insertBlock();
    at.movePosition(QTextCursor::PreviousBlock);
    at.setBlockFormat(QTextBlockFormat());
    at.movePosition(QTextCursor::NextBlock);
    // Same format, column widths included, so that both halves line up; header rows stay above.
    QTextTableFormat format = table->format();
    format.setHeaderRowCount(0);
    // The new table has the moved row count and the same column count.
    QTextTable* lower = at.insertTable(rowCount, columns, format);
    // Spans are merged before content is written, so only the cells that start a span receive
    // content.
    for (const Span& s : spans)
        lower->mergeCells(s.row, s.column, s.rowSpan, s.columnSpan);
    for (int row = 0; row < rowCount; ++row)
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = lower->cellAt(row, column);
            if (cell.row() == row && cell.column() == column)
                writeInto(cell, rows[row][column]);
        }
    // After the rows are removed, the upper table's header count is capped at its new row count.
    // For example, 3 header rows with the cut at 2 become 2.
    RemoveTableRows(table, cut, rowCount);
    QTextTableFormat upper = table->format();
    upper.setHeaderRowCount(qMin(upper.headerRowCount(), cut));
    table->setFormat(upper);
    cursor.endEditBlock();
    // The cursor goes to the first row of the new table, in the covered column, clamped to the
    // last column.
    cursor = lower->cellAt(0, qMin(covered.firstColumn, columns - 1)).firstCursorPosition();
    return true;
}

}  // namespace kv::editor
