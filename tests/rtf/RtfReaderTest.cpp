// Reading RTF: each case is a small file and what the document must hold afterwards.

#include "rtf/RtfReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>

namespace kv::rtf {
namespace {

// Keeps the document and the extras together. read() hands this back through unique_ptr because
// QTextDocument is a QObject and can't be copied or moved.
struct Read {
    QTextDocument document;
    RtfExtras extras;
};

// Reads and checks that the file was accepted.
std::unique_ptr<Read> read(const QByteArray& rtf) {
    auto r = std::make_unique<Read>();
    Result<RtfExtras> extras = readRtf(rtf, r->document);
    // The streamed message is only evaluated when the check fails, so error() is only asked of a
    // failed result. On failure extras stays default and the case's own checks fail after it.
    EXPECT_TRUE(extras.ok()) << extras.error().message.toStdString();
    if (extras)
        r->extras = *extras;
    return r;
}

// A cursor's char format is that of the character before its position, so the cursor goes one past
// the start of the match to read the match's first character. const_cast only supplies the
// non-const pointer QTextCursor takes; nothing is written.
QTextCharFormat formatAt(const QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor c(const_cast<QTextDocument*>(&document));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// The block format of the paragraph that holds the given text.
QTextBlockFormat blockOf(const QTextDocument& document, const QString& text) {
    return document.find(text).block().blockFormat();
}

// A case is a name, an RTF input, and a check run on what was read.
struct Case {
    const char* name;
    QByteArray rtf;
    std::function<void(const Read&)> check;
};

class RtfReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(RtfReaderCases, Reads) {
    const Case& c = GetParam();
    const auto r = read(c.rtf);
    c.check(*r);
}

// The hex of a 4x3 red PNG, the form \pict data takes here. The Pictures case compares the decoded
// size with these dimensions.
QByteArray pngHex() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

const Case kCases[] = {
    {"ParagraphsAndSpecials", "{\\rtf1\\ansi First\\par Second\\tab x\\line y\\emdash\\~z\\par}",
     [](const Read& r) {
         // The final \par ends the second paragraph without opening a third, so there are two
         // blocks. \line becomes U+2028, \emdash becomes U+2014 and \~ becomes a no-break space.
         EXPECT_EQ(r.document.blockCount(), 2);
         EXPECT_EQ(r.document.begin().text(), "First");
         EXPECT_EQ(r.document.begin().next().text(),
                   QString("Second\tx") + QChar::LineSeparator + "y" + QChar(0x2014) + QChar(0xA0) + "z");
     }},
    {"CodePagesAndUnicode",
     "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}}\\'e0\\'e1 {\\f1\\'e1} "
     "\\u8364?{\\uc2\\u8364??}\\u-3913?x\\par}",
     [](const Read& r) { EXPECT_EQ(r.document.begin().text(), QString::fromUtf8("аб α €€") + QChar(0xF0B7) + "x"); }},
    {"CharacterFormatting",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
     "{\\b bold}{\\i it}{\\uld dot}{\\ulwave wave}{\\strike st}{\\super sup}{\\sub sub}{\\cf1 red}{\\highlight2 hl}"
     "{\\f1\\fs36 big}{\\v hid}{\\caps cap}{\\b\\b0 plain}\\par}",
     [](const Read& r) {
         // Colour table entry 0 is the empty one before the first ';', so \cf1 is the red entry
         // and \highlight2 the blue one.
         EXPECT_EQ(formatAt(r.document, "bold").fontWeight(), QFont::Bold);
         EXPECT_TRUE(formatAt(r.document, "it").fontItalic());
         EXPECT_EQ(formatAt(r.document, "dot").underlineStyle(), QTextCharFormat::DotLine);
         EXPECT_EQ(formatAt(r.document, "wave").underlineStyle(), QTextCharFormat::WaveUnderline);
         EXPECT_TRUE(formatAt(r.document, "st").fontStrikeOut());
         EXPECT_EQ(formatAt(r.document, "sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
         EXPECT_EQ(formatAt(r.document, "sub").verticalAlignment(), QTextCharFormat::AlignSubScript);
         EXPECT_EQ(formatAt(r.document, "red").foreground().color(), QColor(255, 0, 0));
         EXPECT_EQ(formatAt(r.document, "hl").background().color(), QColor(0, 0, 255));
         // \fs counts half-points, so 36 gives 18.
         EXPECT_EQ(formatAt(r.document, "big").fontPointSize(), 18);
         EXPECT_EQ(formatAt(r.document, "big").fontFamilies().toStringList(), QStringList{"Courier New"});
         // "bold" has no \f of its own and still reads as Arial, font 0.
         EXPECT_EQ(formatAt(r.document, "bold").fontFamilies().toStringList(), QStringList{"Arial"});
         // Hidden \v text stays in the document, marked with kHiddenProperty.
         EXPECT_TRUE(formatAt(r.document, "hid").boolProperty(kHiddenProperty));
         EXPECT_EQ(formatAt(r.document, "cap").fontCapitalization(), QFont::AllUppercase);
         // \b0 after \b in the same group turns bold off again.
         EXPECT_EQ(formatAt(r.document, "plain").fontWeight(), QFont::Normal);
     }},
    {"ParagraphFormatting",
     "{\\rtf1\\pard\\qc\\li1500\\ri300\\fi-150\\sb150\\sa300\\sl360\\slmult1\\keep\\keepn\\tqr\\tx3000 Centre\\par"
     "\\pard\\qj\\sl-300\\slmult0\\pagebb\\box\\brdrs\\brdrw30 Just\\par\\pard Left\\par}",
     [](const Read& r) {
         const QTextBlockFormat c = blockOf(r.document, "Centre");
         // The mask drops any vertical flags that may come along with the alignment.
         EXPECT_EQ(c.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
         // Twips are divided by 15: \li1500 gives 100, \ri300 gives 20, \fi-150 gives -10, \sb150
         // gives 10 and \sa300 gives 20.
         EXPECT_DOUBLE_EQ(c.leftMargin(), 100);
         EXPECT_DOUBLE_EQ(c.rightMargin(), 20);
         EXPECT_DOUBLE_EQ(c.textIndent(), -10);
         EXPECT_DOUBLE_EQ(c.topMargin(), 10);
         EXPECT_DOUBLE_EQ(c.bottomMargin(), 20);
         // \sl360 with \slmult1 is a multiple of the single spacing of 240: 360 / 240 = 1.5, read
         // as 150 percent.
         EXPECT_EQ(c.lineHeightType(), QTextBlockFormat::ProportionalHeight);
         EXPECT_DOUBLE_EQ(c.lineHeight(), 150);
         EXPECT_TRUE(c.nonBreakableLines());
         // \keep becomes nonBreakableLines, and \keepn becomes kKeepWithNextProperty.
         EXPECT_TRUE(c.boolProperty(kKeepWithNextProperty));
         ASSERT_EQ(c.tabPositions().size(), 1);
         EXPECT_EQ(c.tabPositions().first().type, QTextOption::RightTab);
         const QTextBlockFormat j = blockOf(r.document, "Just");
         EXPECT_EQ(j.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
         // A negative \sl with \slmult0 gives a fixed line height.
         EXPECT_EQ(j.lineHeightType(), QTextBlockFormat::FixedHeight);
         EXPECT_TRUE(j.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
         EXPECT_EQ(j.intProperty(kBorderSidesProperty), 15);
         // \pard resets paragraph properties, so the \box border of "Just" does not reach "Left".
         EXPECT_FALSE(blockOf(r.document, "Left").hasProperty(kBorderSidesProperty));
     }},
    {"ListTableAndOldNumbering",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}}"
     "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
     "\\pard\\ls1{\\listtext 3.\\tab}One\\par\\pard\\ls1\\ilvl1 Sub\\par\\pard\\ls1 Two\\par\\pard Plain\\par"
     "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}{\\pntext *\\tab}B1\\par\\pard{\\*\\pn\\pnlvlblt}B2\\par}",
     [](const Read& r) {
         // \ls1 leads through the override table to list 7. Its first level's \levelnfc0 gives
         // decimal numbering, and \levelstartat3 gives a start of 3.
         QTextList* one = r.document.find("One").block().textList();
         ASSERT_NE(one, nullptr);
         EXPECT_EQ(one->format().style(), QTextListFormat::ListDecimal);
         EXPECT_EQ(one->format().intProperty(kListStartProperty), 3);
         EXPECT_EQ(r.document.find("Two").block().textList(), one);
         // "Plain" between them has no list, yet "Two" with \ls1 rejoins the same QTextList, which
         // counts One and Two. "Sub" at \ilvl1 is a list of its own.
         EXPECT_EQ(one->count(), 2);
         EXPECT_EQ(r.document.find("One").block().text(), "One");  // the \listtext is not text
         QTextList* sub = r.document.find("Sub").block().textList();
         ASSERT_NE(sub, nullptr);
         EXPECT_EQ(sub->format().style(), QTextListFormat::ListCircle);
         // Level 1 becomes indent 2, the level plus one.
         EXPECT_EQ(sub->format().indent(), 2);
         EXPECT_EQ(r.document.find("Plain").block().textList(), nullptr);
         QTextList* old = r.document.find("B1").block().textList();
         ASSERT_NE(old, nullptr);
         EXPECT_EQ(old->format().style(), QTextListFormat::ListDisc);
         // Old \pn numbering: B2's \pn has no text of its own and still continues B1's list.
         EXPECT_EQ(r.document.find("B2").block().textList(), old);
     }},
    {"TableWithMergesBordersAndShading",
     "{\\rtf1{\\colortbl;\\red200\\green200\\blue200;}Before\\par"
     "\\trowd\\clmgf\\clcbpat1\\clbrdrt\\brdrs\\brdrw30\\cellx2000\\clmrg\\cellx4000\\clvmgf\\clvertalc\\cellx6000"
     "\\pard\\intbl Wide\\cell\\cell\\pard\\intbl Tall\\par Two\\cell\\row"
     "\\trowd\\cellx2000\\cellx4000\\clvmrg\\cellx6000\\pard\\intbl a\\cell b\\cell\\cell\\row"
     "\\pard After\\par}",
     [](const Read& r) {
         // The table is the first child frame of the root.
         QTextTable* table = qobject_cast<QTextTable*>(r.document.rootFrame()->childFrames().value(0));
         ASSERT_NE(table, nullptr);
         EXPECT_EQ(table->rows(), 2);
         EXPECT_EQ(table->columns(), 3);
         // \clmgf followed by \clmrg merges across. \clvmgf in row 0 with \clvmrg below merges
         // down.
         EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
         EXPECT_EQ(table->cellAt(0, 2).rowSpan(), 2);
         const QTextTableCellFormat wide = table->cellAt(0, 0).format().toTableCellFormat();
         // \clcbpat1 shades the cell from colour table entry 1, and \brdrw30 on the top border
         // gives 30 / 15 = 2.
         EXPECT_EQ(wide.background().color(), QColor(200, 200, 200));
         EXPECT_DOUBLE_EQ(wide.topBorder(), 2);
         EXPECT_EQ(table->cellAt(0, 2).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
         // Column 1 runs from \cellx2000 to \cellx4000, 2000 twips wide, and is kept as 2000 / 15.
         EXPECT_EQ(table->format().columnWidthConstraints().value(1).rawValue(), 2000.0 / 15);
         EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), "b");
         // The \par inside row 0's third cell splits it into the paragraphs "Tall" and "Two".
         EXPECT_EQ(r.document.find("Two").block().previous().text(), "Tall");
         EXPECT_EQ(r.document.begin().text(), "Before");
         EXPECT_EQ(r.document.lastBlock().text(), "After");
         EXPECT_EQ(r.document.find("After").block().previous().text(), "b");  // no empty paragraph between
     }},
    {"RowsWithDifferentCellEdgesShareOneGrid",
     "{\\rtf1\\trowd\\cellx6000\\pard\\intbl {\\b Title}\\cell\\row"
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx2010\\cellx6000\\pard\\intbl c\\cell d\\cell\\row"
     "\\trowd\\cellx1990\\cellx3000\\cellx6000\\pard\\intbl e\\cell f\\cell g\\cell\\row\\pard After\\par}",
     [](const Read& r) {
         // All rows share one grid made from every row's cell edges.
         QTextTable* table = qobject_cast<QTextTable*>(r.document.rootFrame()->childFrames().value(0));
         ASSERT_NE(table, nullptr);
         ASSERT_EQ(table->columns(), 3);  // edges 2000 (1990 and 2010 are one), 3000, 6000
         // Each cell spans as many grid columns as its edges cover. For example, "a" ends at 3000
         // and spans the first two columns, while "d" starts at 2010, taken as 2000, and spans
         // columns 1 and 2.
         const struct {
             int row, column, span;
             const char* text;
         } cells[] = {{0, 0, 3, "Title"}, {1, 0, 2, "a"}, {1, 2, 1, "b"}, {2, 0, 1, "c"},
                      {2, 1, 2, "d"},     {3, 0, 1, "e"}, {3, 1, 1, "f"}, {3, 2, 1, "g"}};
         for (const auto& c : cells) {
             EXPECT_EQ(table->cellAt(c.row, c.column).columnSpan(), c.span) << c.text;
             EXPECT_EQ(table->cellAt(c.row, c.column).firstCursorPosition().block().text(), c.text);
         }
         // Character formatting inside a cell survives the regridding.
         EXPECT_EQ(formatAt(r.document, "Title").fontWeight(), QFont::Bold);
         EXPECT_EQ(r.document.lastBlock().text(), "After");
     }},
    {"HyperlinksAndBookmarks",
     "{\\rtf1{\\*\\bkmkstart top}{\\*\\bkmkend top}Start {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}"
     "{\\fldrslt{\\ul Site}}} {\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt Up}}"
     " {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par}",
     [](const Read& r) {
         // The \fldrslt text carries the link, whether or not the instruction sits in a nested
         // group.
         EXPECT_EQ(formatAt(r.document, "Site").anchorHref(), "https://example.org/");
         // \l before the target makes it a link within the document, written as "#top".
         EXPECT_EQ(formatAt(r.document, "Up").anchorHref(), "#top");
         // A PAGE field is no link; its result, 7, is kept as plain text.
         EXPECT_FALSE(formatAt(r.document, "7").isAnchor());
         QTextCursor c(const_cast<QTextDocument*>(&r.document));
         // Position 1 reads the first character, where the bkmkstart/bkmkend pair put the anchor
         // name "top".
         c.setPosition(1);
         EXPECT_EQ(c.charFormat().anchorNames(), QStringList{"top"});
         // Instructions and bookmarks add no text; only field results remain.
         EXPECT_EQ(r.document.begin().text(), "Start Site Up 7");
     }},
    {"Pictures",
     "{\\rtf1 A{\\*\\shppict{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\n" + pngHex() +
         "}}{\\nonshppict{\\pict\\wmetafile8 0100}}B{\\pict\\wmetafile8\\picw2540\\pich2540 0100090000}"
         "{\\pict\\jpegblip\\bin4 \xff\xd8\xff\xd9}\\par}",
     [](const Read& r) {
         // The \shppict picture is taken and its \nonshppict alternative left out, so four \pict
         // groups give three pictures.
         ASSERT_EQ(r.extras.pictures.size(), 3);
         EXPECT_TRUE(r.extras.pictures[0].decoded);
         EXPECT_EQ(r.extras.pictures[0].format, "png");
         EXPECT_FALSE(r.extras.pictures[1].decoded);  // a metafile: placeholder
         EXPECT_EQ(r.extras.pictures[1].format, "wmf");
         // \bin4 takes the next four bytes raw, with no hex decoding.
         EXPECT_EQ(r.extras.pictures[2].data, QByteArray("\xff\xd8\xff\xd9"));
         // The decoded PNG is stored as a document resource under the picture's name.
         const QVariant image = r.document.resource(QTextDocument::ImageResource, QUrl(r.extras.pictures[0].name));
         EXPECT_EQ(image.value<QImage>().size(), QSize(4, 3));
         QTextCursor c(const_cast<QTextDocument*>(&r.document));
         // Position 2 reads the character at 1, which is the picture after "A".
         c.setPosition(2);
         ASSERT_TRUE(c.charFormat().isImageFormat());
         // \picwgoal600 is 600 twips, and 600 / 15 = 40.
         EXPECT_DOUBLE_EQ(c.charFormat().toImageFormat().width(), 40);
         EXPECT_EQ(r.document.begin().text().size(), 5);  // A, picture, B, placeholder, picture
     }},
    {"HeaderFooterPageAndSkippedParts",
     "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margt720{\\info{\\title Secret}}{\\stylesheet{\\s1 Heading;}}"
     "{\\header\\pard Head text\\par}{\\footer\\pard Foot text\\par}{\\*\\unknowndest junk}\\unknownword5 Body"
     "{\\footnote note}{\\*\\generator gen;}\\par}",
     [](const Read& r) {
         EXPECT_EQ(r.document.toPlainText(), "Body");
         // Header and footer arrive in the extras as HTML.
         EXPECT_TRUE(r.extras.headerHtml.contains("Head text"));
         EXPECT_TRUE(r.extras.footerHtml.contains("Foot text"));
         ASSERT_TRUE(r.extras.page.has_value());
         // Page sizes stay in twips, unscaled.
         EXPECT_EQ(r.extras.page->paperWidth, 12240);
         EXPECT_EQ(r.extras.page->marginLeft, 1440);
         EXPECT_TRUE(r.extras.warnings.isEmpty());
     }},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RtfReaderCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Empty bytes, plain text and a binary header are each refused with InvalidArgument. The document
// still reads "kept" afterwards, so a failed read leaves it as it was.
TEST(RtfReader, RefusesWhatIsNotRtf) {
    QTextDocument document;
    document.setPlainText("kept");
    for (const QByteArray& bytes : {QByteArray(), QByteArray("plain text"), QByteArray("\x89PNG\r\n")}) {
        const Result<RtfExtras> r = readRtf(bytes, document);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, InvalidArgument);
    }
    EXPECT_EQ(document.toPlainText(), "kept");
}

}  // namespace
}  // namespace kv::rtf
