// Links in the text (made from typed addresses, taken off, selected whole), anchor names, and the
// occurrence marks of the find bar.

#include "editor/note/LinkEditing.h"
#include "editor/note/ObjectSteps.h"
#include "editor/note/OccurrenceMarks.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// The link targets of a document's characters, one entry per run of equal targets.
QStringList linkRuns(const QTextDocument& doc) {
    // Walks every block, table cells included, and every fragment, keeping only those with a
    // non-empty href, so named anchors without a target are left out. Fragments are runs of one
    // character format, so each link reads as text->href, for example "there->Node:\12#x".
    QStringList runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor() && !it.fragment().charFormat().anchorHref().isEmpty())
                runs << it.fragment().text() + QStringLiteral("->") + it.fragment().charFormat().anchorHref();
    return runs;
}

}  // namespace

TEST(LinkEditing, TypedAddressesBecomeLinks) {
    const struct {
        const char* typed;
        // The expected linkRuns text, or "" when no link is made.
        const char* link;  // "" for none
    } cases[] = {
        {"see https://example.invalid/a?b=1", "https://example.invalid/a?b=1->https://example.invalid/a?b=1"},
        {"see www.example.invalid.", "www.example.invalid->http://www.example.invalid"},
        {"(mailto:ann@example.invalid)", "mailto:ann@example.invalid->mailto:ann@example.invalid"},
        {"mail mailto:ann@example.invalid", "mailto:ann@example.invalid->mailto:ann@example.invalid"},
        {"FTP://files.example.invalid/x", "FTP://files.example.invalid/x->FTP://files.example.invalid/x"},
        {"http://", ""},
        {"plain words", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTextDocument doc;
        QTextCursor caret(&doc);
        caret.insertText(QString::fromUtf8(c.typed));
        const bool made = linkAddressBeforeCaret(caret);
        // The return value must say whether a link was made, and the plain text must stay as
        // typed.
        EXPECT_EQ(made, *c.link != '\0');
        EXPECT_EQ(linkRuns(doc).join(u'|'), QString::fromUtf8(c.link));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.typed));
        // A link already there is left as it is.
        if (made)
            EXPECT_FALSE(linkAddressBeforeCaret(caret));
    }
}

TEST(LinkEditing, LinksAreMadeSelectedAndRemoved) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("go "));
    // The link text "there" is inserted with a target whose CR and LF are dropped, giving
    // "Node:\12#x".
    applyLink(cursor, QStringLiteral("there"), QStringLiteral("Node:\\12\r\n#x"));
    cursor.insertText(QStringLiteral(" now"));
    EXPECT_EQ(linkRuns(doc), QStringList{QStringLiteral("there->Node:\\12#x")});
    // Text typed after the link is plain.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("go there now"));

    QTextCursor inside(&doc);
    // Position 5 lies inside "there" (positions 3 to 8), so the whole link is selected. Position 1
    // is inside "go", which has no link yet.
    inside.setPosition(5);
    ASSERT_TRUE(selectLinkAt(inside));
    EXPECT_EQ(inside.selectedText(), QStringLiteral("there"));
    QTextCursor outside(&doc);
    outside.setPosition(1);
    EXPECT_FALSE(selectLinkAt(outside));

    // A selection becomes a link without changing its text; removing takes only the link off.
    QTextCursor word(&doc);
    word.setPosition(0);
    word.setPosition(2, QTextCursor::KeepAnchor);
    // An empty text with a selection keeps "go" as it is and gives it the target #top, making two
    // links.
    applyLink(word, QString(), QStringLiteral("#top"));
    EXPECT_EQ(linkRuns(doc).size(), 2);
    QTextCursor caret(&doc);
    // The caret at 6 is inside "there"; removeLinks takes off only that link and leaves "go"
    // linked.
    caret.setPosition(6);
    removeLinks(caret);
    EXPECT_EQ(linkRuns(doc), QStringList{QStringLiteral("go->#top")});
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("go there now"));
}

TEST(LinkEditing, AnchorNamesAndPlaces) {
    // These cases accept lowercase letters, digits and dots. They refuse an empty name, capitals,
    // spaces, hyphens, '#' and non-ASCII bytes.
    for (const char* good : {"part2", "a.b", "0", "x.1.y"})
        EXPECT_TRUE(isValidAnchorName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "Part", "a b", "a-b", "a#b", "\xc3\xa4"})
        EXPECT_FALSE(isValidAnchorName(QString::fromUtf8(bad))) << bad;

    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("intro"));
    // The named anchor sits inside a table cell, so the lookups must search nested frames; its
    // position is the cell's first position.
    QTextTable* table = cursor.insertTable(1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    QTextCharFormat named;
    named.setAnchor(true);
    named.setAnchorNames({QStringLiteral("incell")});
    cell.insertText(QStringLiteral("x"), named);
    EXPECT_TRUE(hasAnchorNamed(doc, QStringLiteral("incell")));
    EXPECT_EQ(anchorPosition(doc, QStringLiteral("incell")), table->cellAt(0, 1).firstPosition());
    EXPECT_FALSE(hasAnchorNamed(doc, QStringLiteral("missing")));
}

TEST(OccurrenceMarks, MarksEveryOccurrence) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The text plus one table cell gives these counts. "aa" matches twice in "aaa", at positions 0
    // and 1. "word" ignoring case matches Word, word, sword, WORD and the cell (5). Whole words
    // drop sword (4). Matching case as well leaves word and the cell (2).
    cursor.insertText(QStringLiteral("aaa Word word sword\nWORD"));
    QTextTable* table = cursor.insertTable(1, 1);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("word"));
    const struct {
        const char* text;
        bool whole, matchCase;
        int count;
    } cases[] = {
        {"aa", false, false, 2},                              // overlapping occurrences are all marked
        {"word", false, false, 5}, {"word", true, false, 4},  // not inside "sword"
        {"word", true, true, 2},   {"Word", false, true, 1}, {"absent", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OccurrenceMarks marks;
        EXPECT_EQ(MarkOccurrences(doc, QString::fromUtf8(c.text), c.whole, c.matchCase, marks), c.count);
        ASSERT_EQ(marks.marks.size(), c.count);
        for (const OccurrenceMark& mark : marks.marks) {
            QTextCursor at(&doc);
            at.setPosition(mark.position);
            at.setPosition(mark.position + mark.length, QTextCursor::KeepAnchor);
            // Each mark spans the searched text, compared ignoring case.
            EXPECT_EQ(at.selectedText().compare(QString::fromUtf8(c.text), Qt::CaseInsensitive), 0);
        }
    }
    // Marks are added to what is there.
    OccurrenceMarks marks;
    MarkOccurrences(doc, QStringLiteral("aa"), false, false, marks);
    // The return value counts only the marks of this call (2), while marks also keeps the earlier
    // two, 4 in all.
    EXPECT_EQ(MarkOccurrences(doc, QStringLiteral("aa"), false, false, marks), 2);
    EXPECT_EQ(marks.marks.size(), 4);
}

TEST(ObjectSteps, NextAndPreviousOfEachKind) {
    QTextDocument doc;
    // Holds one of each kind: two headings, an internal link, a picture, links to #kvfn-1 and
    // #kven-1 that count as footnote and endnote, a table and a web link.
    doc.setHtml(
        QStringLiteral("<h1>Title</h1><p>a <a href=\"#x\">link</a> <img src=\"p.png\"> "
                       "<a href=\"#kvfn-1\"><sup>1</sup></a></p>"
                       "<table><tr><td>cell</td></tr></table><h2>Next</h2>"
                       "<p><a href=\"https://example.invalid/\">web</a> <a href=\"#kven-1\">i</a></p>"));
    // Returns "none" when there is no position, otherwise the text from that position to the end
    // of the word.
    const auto text = [&doc](std::optional<int> at) {
        if (!at)
            return QStringLiteral("none");
        QTextCursor c(&doc);
        c.setPosition(*at);
        c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        return c.selectedText();
    };
    // Searching forward from 0 skips the heading at 0 and finds "Next"; searching backward from 20
    // finds "Title".
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Headlines, 0, true)), QStringLiteral("Next"));
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Headlines, 20, false)), QStringLiteral("Title"));
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Hyperlinks, 0, true)), QStringLiteral("link"));
    const int second = *nextObjectPosition(doc, BrowseKind::Headlines, 0, true);
    // From the second heading, the next hyperlink is "web", past the table.
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Hyperlinks, second, true)), QStringLiteral("web"));
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Footnotes, 0, true)), QStringLiteral("1"));
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Endnotes, 0, true)), QStringLiteral("i"));
    EXPECT_TRUE(nextObjectPosition(doc, BrowseKind::Pictures, 0, true).has_value());
    EXPECT_EQ(text(nextObjectPosition(doc, BrowseKind::Tables, 0, true)), QStringLiteral("cell"));
    // No table follows the last position, and no heading lies before position 0.
    EXPECT_FALSE(nextObjectPosition(doc, BrowseKind::Tables, doc.characterCount() - 1, true).has_value());
    EXPECT_FALSE(nextObjectPosition(doc, BrowseKind::Headlines, 0, false).has_value());
}
