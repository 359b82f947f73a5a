#include "clipman/ClipHistory.h"
#include "clipman/ClipListModel.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace kv::clipman;

TEST(ClipHistoryTest, CaptionsAreOneTrimmedLineOfAtMostFiftyCharacters) {
    // Each text in the table goes through ClipCaption, which trims blanks and control characters
    // off both ends, turns each CR and each LF into one space, and cuts anything longer than fifty
    // characters.
    struct Case {
        QString text;
        QString caption;
    };
    // These are sixty characters: 30 a's, CR LF and 28 b's. The caption keeps its first fifty: 30
    // a's, two spaces where CR and LF were, and 18 b's. Then "..." is added.
    const QString sixty = QString(30, u'a') + QStringLiteral("\r\n") + QString(28, u'b');
    const Case cases[] = {
        {QStringLiteral("  \t plain \n"), QStringLiteral("plain")},
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one  two")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("a b c")},
        {QString(50, u'x'), QString(50, u'x')},
        {sixty, QString(30, u'a') + QStringLiteral("  ") + QString(18, u'b') + QStringLiteral("...")},
        {QStringLiteral("\x01\x02text\x1f"), QStringLiteral("text")},
    };
    // Exactly fifty x's come back unchanged. The ellipsis appears only when the text is longer.
    for (const Case& c : cases)
        EXPECT_EQ(ClipCaption(c.text), c.caption) << c.text.toStdString();
    // ClipHint also cuts, but at 2000 characters, so 2001 h's become 2000 plus "...".
    EXPECT_EQ(ClipHint(QString(2001, u'h')), QString(2000, u'h') + QStringLiteral("..."));
    EXPECT_EQ(ClipHint(QStringLiteral("short")), QStringLiteral("short"));
}

TEST(ClipHistoryTest, RecordingPutsTheTextOnTopWithoutDuplicatesAndKeepsTwenty) {
    ClipHistory history;
    // An empty text is refused and reported false, so the clipboard being emptied never adds an
    // entry.
    EXPECT_FALSE(history.RecordClipboardText(QString()));
    history.RecordClipboardText(QStringLiteral("a"));
    history.RecordClipboardText(QStringLiteral("b"));
    // Recording an existing text moves it to the top instead of adding a second copy, so the list
    // stays "a", "b".
    history.RecordClipboardText(QStringLiteral("a"));
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Equal means equal case too.
    history.RecordClipboardText(QStringLiteral("A"));
    EXPECT_EQ(history.size(), 3);

    history.clear();
    // Twenty-one recordings: "1" is the oldest and is dropped from the bottom once the
    // twenty-first arrives.
    for (int i = 1; i <= 21; ++i)
        history.RecordClipboardText(QString::number(i));
    EXPECT_EQ(history.size(), 20);
    EXPECT_EQ(history.textAt(0), QStringLiteral("21"));
    EXPECT_EQ(history.textAt(19), QStringLiteral("2"));  // "1" went

    // A loaded file is not limited; the next recording trims to 20 again.
    QStringList loaded;
    for (int i = 0; i < 35; ++i)
        loaded.append(QStringLiteral("f%1").arg(i));
    // replaceAll takes all 35 loaded entries without trimming.
    history.replaceAll(loaded);
    EXPECT_EQ(history.size(), 35);
    // The next recording puts "new" on top and trims the list to twenty. That leaves "new"
    // followed by f0 to f18.
    history.RecordClipboardText(QStringLiteral("new"));
    EXPECT_EQ(history.size(), 20);
    EXPECT_EQ(history.textAt(0), QStringLiteral("new"));
    EXPECT_EQ(history.textAt(19), QStringLiteral("f18"));
}

TEST(ClipHistoryTest, MovesKeepTheSelectedBlockInOrder) {
    ClipHistory history;
    history.replaceAll({"a", "b", "c", "d", "e"});
    // Each selected row swaps with the one above: a,b,c,d,e becomes b,a,d,c,e. The rows' new
    // indices are returned so the selection can follow.
    EXPECT_EQ(history.moveUp({1, 3}), (QList<int>{0, 2}));
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"b", "a", "d", "c", "e"}));
    // The first row cannot go up, the last not down: nothing moves.
    EXPECT_EQ(history.moveUp({0, 2}), (QList<int>{0, 2}));
    EXPECT_EQ(history.moveDown({3, 4}), (QList<int>{3, 4}));
    EXPECT_EQ(history.moveDown({0, 2}), (QList<int>{1, 3}));
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"a", "b", "c", "d", "e"}));

    // The given rows are taken in ascending order whatever order they are passed in. From
    // a,b,c,d,e, "a" and "d" are placed before "c", giving b,a,d,c,e. The result is the new row of
    // the first moved entry.
    EXPECT_EQ(history.moveRowsTo({3, 0}, 2), 1);  // before "c"
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"b", "a", "d", "c", "e"}));
    // A target equal to the row count means the end: "b" moves from row 0 to row 4.
    EXPECT_EQ(history.moveRowsTo({0}, 5), 4);  // to the end
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"a", "d", "c", "e", "b"}));
    // Repeated and unsorted row numbers remove each row once, here rows 4 and 0.
    history.removeRows({4, 0, 0});
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"d", "c", "e"}));
}

TEST(ClipHistoryTest, DropsPlaceTextsAndEntriesByTheRowUnderTheCursor) {
    ClipHistory history;
    history.replaceAll({"a", "b", "c"});
    ClipListModel model(history);
    // Dragging out gives the selected texts joined without separators.
    std::unique_ptr<QMimeData> out(model.mimeData({model.index(2), model.index(0)}));
    EXPECT_EQ(out->text(), QStringLiteral("ac"));

    // Within the list: onto a row means before it.
    EXPECT_TRUE(model.dropMimeData(out.get(), Qt::CopyAction, -1, 0, model.index(1)));
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"a", "c", "b"}));

    // From another program: a new entry, no duplicate check, before the row; at the end on
    // empty space.
    QMimeData outside;
    outside.setText(QStringLiteral("b"));
    // Row 1 inserts the outside text at row 1. Row -1 with no parent then appends it, giving
    // a,b,c,b,b.
    EXPECT_TRUE(model.dropMimeData(&outside, Qt::CopyAction, 1, 0, {}));
    EXPECT_TRUE(model.dropMimeData(&outside, Qt::CopyAction, -1, 0, {}));
    EXPECT_EQ(history.ClipHistoryTexts(), (QStringList{"a", "b", "c", "b", "b"}));
    QMimeData empty;
    // Data without text is refused and the history keeps its five entries.
    EXPECT_FALSE(model.dropMimeData(&empty, Qt::CopyAction, 0, 0, {}));
    EXPECT_EQ(history.size(), 5);
}
