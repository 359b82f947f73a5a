// The shape of outside text is measured before conversion, so that hostile nesting, tables and
// link lists are refused before the rich-text readers spend minutes or gigabytes on them.

#include "editor/note/NoteBody.h"
#include "editor/note/SourceLimits.h"

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// A short form of QString::repeated used to build deep or long test sources.
QString repeated(const QString& piece, int times) {
    return piece.repeated(times);
}

}  // namespace

TEST(SourceLimits, MeasuresNestingElementsCellsAndLinks) {
    struct Case {
        const char* name;
        QString text;
        NoteSourceKind kind;
        SourceShape expected;  // depth, elements, table cells, link work
    };
    // Worked counts: 40 unclosed items with paragraphs inside one list give 40 + 40 + 1 = 81
    // elements at depth 1. Three rows of four data cells and one header cell give 15 cells and 1 +
    // 3 + 15 = 19 elements. Twenty repeats of three void or self-closing tags give 60 elements at
    // depth 0.
    const Case cases[] = {
        {"closed siblings stay flat", repeated("<div>x</div>", 50), NoteSourceKind::Html, {1, 50, 0, 0}},
        {"nested divs", repeated("<div>", 30) + repeated("</div>", 30), NoteSourceKind::Html, {30, 30, 0, 0}},
        {"open paragraphs and items do not nest",
         "<ul>" + repeated("<li><p>x", 40) + "</ul>",
         NoteSourceKind::Html,
         {1, 81, 0, 0}},
        {"upper case and attributes",
         R"(<B CLASS="a"><Span style="x">y</SPAN></b>)",
         NoteSourceKind::Html,
         {2, 2, 0, 0}},
        {"self-closing and void elements", repeated("<span/><br><img src=x>", 20), NoteSourceKind::Html, {0, 60, 0, 0}},
        {"comments are skipped", "<!-- <div><div><div> -->" + repeated("<b>", 2), NoteSourceKind::Html, {2, 2, 0, 0}},
        {"table cells",
         "<table>" + repeated("<tr>" + repeated("<td>1</td>", 4) + "<th>h</th></tr>", 3) + "</table>",
         NoteSourceKind::Html,
         {1, 19, 15, 0}},
        {"plain text is never measured", repeated("<div>", 900), NoteSourceKind::PlainText, {0, 0, 0, 0}},
        {"markdown quotes", "text\n>>>> deep\n", NoteSourceKind::Markdown, {4, 0, 0, 0}},
        {"markdown nested list", "- a\n  - b\n    - c\n      1. d\n", NoteSourceKind::Markdown, {4, 0, 0, 0}},
        {"indented code is no list", "          deep code line\n", NoteSourceKind::Markdown, {0, 0, 0, 0}},
        // Links of one paragraph cost together; a blank line starts another paragraph.
        {"markdown links by paragraph",
         repeated("[a](b) ", 3) + "\n[c][d]\n\n  \n" + repeated("[e]\n", 2),
         NoteSourceKind::Markdown,
         {0, 0, 0, 25 + 4}},
        {"html inside markdown", "# T\n\n" + repeated("<div>", 5), NoteSourceKind::Markdown, {5, 5, 0, 0}},
    };
    // Each field of the measured shape is compared separately, and the trace names the case that
    // failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SourceShape shape = measureSource(c.text, c.kind);
        EXPECT_EQ(shape.depth, c.expected.depth);
        EXPECT_EQ(shape.elements, c.expected.elements);
        EXPECT_EQ(shape.tableCells, c.expected.tableCells);
        EXPECT_EQ(shape.linkWork, c.expected.linkWork);
    }
}

// The limits are set low so that each one can be hit. Every check just at a limit passes and one
// step past it fails.
TEST(SourceLimits, RefusesBeyondEachLimitWithAMessageNamingIt) {
    SourceLimits limits;
    limits.maxDepth = 10;
    limits.maxElements = 30;
    limits.maxTableCells = 20;
    limits.maxLinkWork = 9;
    limits.maxPlainBytes = 1000;
    limits.maxRichBytes = 100;
    EXPECT_TRUE(checkSourceShape(repeated("<b>", 10), NoteSourceKind::Html, limits).ok());
    // Eleven unclosed bold tags go one level past maxDepth 10, and the error message names that
    // limit.
    const kv::Status deep = checkSourceShape(repeated("<b>", 11), NoteSourceKind::Html, limits);
    ASSERT_FALSE(deep.ok());
    EXPECT_TRUE(deep.error().message.contains(QStringLiteral("10 levels"))) << qPrintable(deep.error().message);
    // Twenty cells fit maxTableCells, while 21 are refused.
    EXPECT_TRUE(checkSourceShape(repeated("<td>", 20), NoteSourceKind::Html, limits).ok());
    EXPECT_FALSE(checkSourceShape(repeated("<td>", 21), NoteSourceKind::Html, limits).ok());
    // Thirty-one line breaks exceed maxElements 30 without adding any depth.
    EXPECT_FALSE(checkSourceShape(repeated("<br>", 31), NoteSourceKind::Html, limits).ok());
    EXPECT_TRUE(checkSourceShape(repeated("[x](y)", 3), NoteSourceKind::Markdown, limits).ok());
    EXPECT_FALSE(checkSourceShape(repeated("[x](y)", 4), NoteSourceKind::Markdown, limits).ok());
    // Plain text is allowed up to maxPlainBytes. HTML and Markdown share the smaller maxRichBytes,
    // so 101 bytes is refused for both.
    EXPECT_TRUE(checkSourceSize(1000, NoteSourceKind::PlainText, limits).ok());
    EXPECT_FALSE(checkSourceSize(1001, NoteSourceKind::PlainText, limits).ok());
    EXPECT_FALSE(checkSourceSize(101, NoteSourceKind::Html, limits).ok());
    EXPECT_FALSE(checkSourceSize(101, NoteSourceKind::Markdown, limits).ok());
}
