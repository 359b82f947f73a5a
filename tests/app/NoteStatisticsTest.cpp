#include "tools/NoteStatistics.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace kv;

TEST(NoteStatistics, CountsCharactersWordsAndParagraphsTableCellsIncluded) {
    QTextDocument one;
    one.setPlainText(QStringLiteral("a b"));
    NoteStatistics counts = CountStatistics(one);
    EXPECT_EQ(counts.characters, 3);
    EXPECT_EQ(counts.words, 2);
    EXPECT_EQ(counts.paragraphs, 1);

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("  word\tnext "));  // separators before, between and after
    cursor.insertText(QString(QChar::LineSeparator));    // a break counts nothing and ends a word
    cursor.insertText(QStringLiteral("x\u00e9\u4e2d"));  // characters above 255 are word characters
    cursor.insertTable(1, 2)->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("in cell"));
    counts = CountStatistics(document);
    EXPECT_EQ(counts.characters, 12 + 3 + 7);
    EXPECT_EQ(counts.words, 2 + 1 + 2);
    // The first paragraph, two cells, and the paragraph after the table.
    EXPECT_EQ(counts.paragraphs, 4);
    EXPECT_GE(counts.lines, counts.paragraphs);
}
