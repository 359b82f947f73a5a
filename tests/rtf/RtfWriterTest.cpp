// Writing RTF: what is written reads back the same, for a document made here and for a file
// in the form word processors write; and other programs can open it.

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace kv::rtf {
namespace {

// Reads a file from the folder named by KV_RTF_FIXTURES. A missing file is reported and yields
// empty bytes.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(KV_RTF_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Looks only at direct children of the root frame, so a table nested in another frame is not
// found.
QTextTable* firstTable(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

// Same idea as in the reader tests: setPosition drops the selection and puts the cursor one past
// the match's start, so charFormat is that of the match's first character.
QTextCharFormat formatAt(const QTextDocument& document, const QString& text) {
    QTextCursor c = document.find(text);
    EXPECT_FALSE(c.isNull()) << text.toStdString();
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

// A document with one of everything the writer knows.
void buildRichDocument(QTextDocument& document) {
    QTextCursor c(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(16);
    bold.setFontFamilies({QStringLiteral("DejaVu Serif")});
    // Braces and backslashes are RTF syntax, so the writer must escape them for the title to read
    // back intact.
    c.insertText(QStringLiteral("Title {with} \\braces\\"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(10);
    centred.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    // Sets the format of the block the cursor stands in, which is the title.
    c.setBlockFormat(centred);
    // A default format keeps the next paragraph from taking on the centring, margin and line
    // height.
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat styled;
    styled.setFontItalic(true);
    styled.setUnderlineStyle(QTextCharFormat::DashUnderline);
    styled.setForeground(QColor(10, 20, 30));
    styled.setBackground(QColor(250, 240, 0));
    styled.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("styled"), styled);
    // Umlauts, Greek, CJK, an emoji beyond the Basic Multilingual Plane and a tab. All must come
    // back, while the RTF itself stays ASCII.
    c.insertText(QStringLiteral(" Grüße ΑΒΓ 日本 😀\tend"), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/a?b=1"));
    c.insertText(QStringLiteral(" link"), link);
    QTextCharFormat inner;
    inner.setAnchor(true);
    // Points at the anchor named "mark", set on "M" below.
    inner.setAnchorHref(QStringLiteral("#mark"));
    c.insertText(QStringLiteral(" inner"), inner);
    c.insertBlock();
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorNames({QStringLiteral("mark")});
    c.insertText(QStringLiteral("M"), anchor);
    c.insertText(QStringLiteral("arked"), QTextCharFormat());
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    c.insertBlock();
    c.insertText(QStringLiteral("first"));
    // createList puts the current block, "first", into a new decimal list.
    QTextList* list = c.createList(numbered);
    c.insertBlock();
    c.insertText(QStringLiteral("second"));
    list->add(c.block());
    c.insertBlock(QTextBlockFormat());
    // Taking the new block out of the list and resetting its format leaves "after list" as a plain
    // paragraph.
    list->remove(c.block());
    c.setBlockFormat(QTextBlockFormat());
    c.insertText(QStringLiteral("after list"));
    // The table goes in right after "after list"; the checks expect no empty paragraph between
    // them.
    QTextTable* table = c.insertTable(2, 3);
    // Row 0: cells 0 and 1 become one; cell 2 spans both rows.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(0, 2, 2, 1);
    QTextTableCellFormat shaded;
    shaded.setBackground(QColor(200, 210, 220));
    table->cellAt(1, 0).setFormat(shaded);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("tall"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("x"));
    QTextCursor two = table->cellAt(1, 1).firstCursorPosition();
    two.insertText(QStringLiteral("y1"));
    // Two paragraphs in one cell, which the checks find again as y1 then y2.
    two.insertBlock();
    two.insertText(QStringLiteral("y2"));
    // Moves the cursor past the table's end, into the block after it.
    c.setPosition(table->lastPosition() + 1);
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The image is 6x4 but is shown at 12x8; the read-back width must be the shown 12.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("pic.png"));
    picture.setWidth(12);
    picture.setHeight(8);
    c.insertText(QStringLiteral("pic:"));
    c.insertImage(picture);
}

void expectRichDocument(const QTextDocument& d, const RtfExtras& extras) {
    EXPECT_EQ(d.begin().text(), "Title {with} \\braces\\");
    EXPECT_EQ(d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(d.begin().blockFormat().lineHeight(), 150);
    EXPECT_DOUBLE_EQ(d.begin().blockFormat().topMargin(), 10);
    const QTextCharFormat title = formatAt(d, "Title");
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 16);
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
    const QTextCharFormat styled = formatAt(d, "styled");
    EXPECT_TRUE(styled.fontItalic());
    EXPECT_EQ(styled.underlineStyle(), QTextCharFormat::DashUnderline);
    EXPECT_EQ(styled.foreground().color(), QColor(10, 20, 30));
    EXPECT_EQ(styled.background().color(), QColor(250, 240, 0));
    EXPECT_EQ(styled.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Checked with contains because the paragraph goes on with the two links.
    EXPECT_TRUE(d.begin().next().text().contains(QString::fromUtf8(" Grüße ΑΒΓ 日本 😀\tend")));
    EXPECT_EQ(formatAt(d, "link").anchorHref(), "https://example.org/a?b=1");
    EXPECT_EQ(formatAt(d, "inner").anchorHref(), "#mark");
    QTextCursor marked = d.find("Marked");
    marked.setPosition(marked.selectionStart() + 1);
    EXPECT_EQ(marked.charFormat().anchorNames(), QStringList{"mark"});
    const QTextList* list = d.find("first").block().textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(d.find("second").block().textList(), list);
    EXPECT_EQ(d.find("after list").block().textList(), nullptr);
    const QTextTable* table = firstTable(d);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 0).format().background().color(), QColor(200, 210, 220));
    EXPECT_EQ(d.find("y2").block().previous().text(), "y1");
    EXPECT_EQ(d.find("after list").block().next().text(), "wide");  // the table follows at once
    ASSERT_EQ(extras.pictures.size(), 1);
    EXPECT_TRUE(extras.pictures.first().decoded);
    QTextCursor pic = d.find("pic:");
    // The format at selectionEnd + 1 is that of the character at selectionEnd, the image right
    // after "pic:".
    pic.setPosition(pic.selectionEnd() + 1);
    ASSERT_TRUE(pic.charFormat().isImageFormat());
    EXPECT_DOUBLE_EQ(pic.charFormat().toImageFormat().width(), 12);
}

TEST(RtfWriter, RoundTripKeepsEverything) {
    QTextDocument original;
    buildRichDocument(original);
    const QByteArray rtf = writeRtf(original);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Every byte must be below 0x80, so all non-ASCII text has to be written as escapes.
    for (const char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80) << "the text is written as ASCII";
    QTextDocument once;
    const Result<RtfExtras> first = readRtf(rtf, once);
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first->warnings.isEmpty());
    expectRichDocument(once, *first);
    // An equal block count means the writer added no paragraphs, for example none around the
    // table.
    EXPECT_EQ(once.blockCount(), original.blockCount());
    // A second trip changes nothing more.
    const QByteArray again = writeRtf(once);
    QTextDocument twice;
    const Result<RtfExtras> second = readRtf(again, twice);
    ASSERT_TRUE(second.ok());
    expectRichDocument(twice, *second);
    // Writing the twice-read document gives the same bytes as writing the once-read one, so the
    // text is stable after one trip.
    EXPECT_EQ(writeRtf(twice), again);
}

TEST(RtfWriter, BinaryPicturesAndPageHeaderFooter) {
    QTextDocument original;
    buildRichDocument(original);
    RtfWriteOptions options;
    // With binaryPictures set, together with a page, a header and a footer, the document must
    // still read back in full.
    options.binaryPictures = true;
    options.page = RtfPage{12240, 15840, 1440, 1440, 720, 720, false};
    options.headerHtml = QStringLiteral("<p>Top line</p>");
    options.footerHtml = QStringLiteral("<p>Bottom line</p>");
    QTextDocument back;
    const Result<RtfExtras> r = readRtf(writeRtf(original, options), back);
    ASSERT_TRUE(r.ok());
    expectRichDocument(back, *r);
    ASSERT_TRUE(r->page.has_value());
    EXPECT_EQ(r->page->paperWidth, 12240);
    EXPECT_EQ(r->page->marginTop, 720);
    EXPECT_TRUE(r->headerHtml.contains("Top line"));
    EXPECT_TRUE(r->footerHtml.contains("Bottom line"));
    // The header stays out of the body text.
    EXPECT_FALSE(back.toPlainText().contains("Top line"));
}

TEST(RtfWriter, SampleFileRoundTrip) {
    QTextDocument document;
    // The sample must read with no warnings before it is written again.
    const Result<RtfExtras> read = readRtf(fixture("garden.rtf"), document);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->warnings.isEmpty());
    const QString text = document.toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Grüße, ΑΒΓ, Привет, 日本.")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Last page, hidden words and “quotes”.")));
    EXPECT_TRUE(read->headerHtml.contains("header"));
    ASSERT_EQ(read->pictures.size(), 1);
    EXPECT_EQ(document.find("Early ones").block().textList()->format().style(), QTextListFormat::ListCircle);
    EXPECT_EQ(document.find("Water").block().textList()->count(), 3);
    // Old-style bullets on two paragraphs share one list.
    EXPECT_EQ(document.find("Old bullet two").block().textList(), document.find("Old bullet one").block().textList());
    EXPECT_TRUE(document.find("Last page").block().blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);

    RtfWriteOptions options;
    // Page and header are not part of the QTextDocument, so they are passed back to the writer
    // from what was read.
    options.page = read->page;
    options.headerHtml = read->headerHtml;
    QTextDocument back;
    const Result<RtfExtras> again = readRtf(writeRtf(document, options), back);
    ASSERT_TRUE(again.ok());
    // Comparing std::string makes gtest print both texts on a mismatch.
    EXPECT_EQ(back.toPlainText().toStdString(), text.toStdString());
    const QTextTable* table = firstTable(back);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(formatAt(back, "the garden site").anchorHref(), "https://example.org/garden");
    EXPECT_EQ(formatAt(back, "the top").anchorHref(), "#top");
    EXPECT_EQ(back.find("Water").block().textList()->count(), 3);
    EXPECT_EQ(again->pictures.size(), 1);
    EXPECT_EQ(again->page->paperWidth, read->page->paperWidth);
}

// Converts `input` with LibreOffice into `format` ("html", "rtf:Rich Text Format") beside it; the
// converted file, or empty with the reason the test is skipped. The tests share one profile: the
// first start of LibreOffice makes it, which takes most of the time.
QString convertWithLibreOffice(test::TempDir& dir, const QString& input, const QString& format, QString* skip) {
    // Static, so every call in this test program uses the same profile and pays LibreOffice's
    // first-start cost once.
    static test::TempDir profile;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *skip = QStringLiteral("soffice is not installed");
        return {};
    }
    QProcess process;
    // -env:UserInstallation points LibreOffice at that profile instead of the user's own.
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir.path(), input});
    // The limit is 120000 ms, two minutes, which covers the slow first start.
    EXPECT_TRUE(process.waitForFinished(120000));
    // The output takes the input's base name and the part of format before ':'. For example,
    // page.html with "rtf:Rich Text Format" gives page.rtf.
    const QString output = dir.file(QFileInfo(input).completeBaseName() + u'.' + format.section(u':', 0, 0));
    // No output file means this installation could not convert, and the test is skipped rather
    // than failed.
    if (!QFileInfo::exists(output)) {
        *skip = QStringLiteral("this LibreOffice cannot convert documents (no Writer module)");
        return {};
    }
    return output;
}

// What the writer produces opens in LibreOffice Writer, where it is installed.
TEST(RtfWriter, OpensInLibreOffice) {
    test::TempDir dir;
    QTextDocument original;
    buildRichDocument(original);
    QFile out(dir.file(QStringLiteral("written.rtf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(writeRtf(original));
    // Closing flushes the bytes, so LibreOffice sees the whole file.
    out.close();
    QString skip;
    const QString converted = convertWithLibreOffice(dir, out.fileName(), QStringLiteral("html"), &skip);
    if (converted.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    QFile html(converted);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    QTextDocument shown;
    // The HTML is read through QTextDocument only to get its plain text and tables.
    shown.setHtml(QString::fromUtf8(html.readAll()));
    const QString text = shown.toPlainText();
    for (const char* expected :
         {"Title {with} \\braces\\", "styled", "Grüße ΑΒΓ 日本", "first", "second", "wide", "y2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The table must still be a table after conversion, not only its words.
    EXPECT_NE(firstTable(shown), nullptr);
}

// RTF as LibreOffice writes it, from a page made here: formatting, lists, a table with a merged
// cell, a link and a picture all arrive.
TEST(RtfReader, ReadsWhatLibreOfficeWrites) {
    test::TempDir dir;
    // A 16x8 picture, embedded in the page as a base64 data URL, whose size is checked after the
    // round trip.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QFile page(dir.file(QStringLiteral("page.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        "<html><body><h1>Report</h1><p>Some <b>bold</b> and <i>italic</i> and "
        "<a href=\"https://example.org/x\">a link</a>.</p>"
        "<ul><li>first</li><li>second</li></ul><ol><li>one</li><li>two</li></ol>"
        "<table border=\"1\"><tr><td colspan=\"2\">wide</td></tr><tr><td>left</td><td>right</td></tr></table>"
        "<p>Picture: <img src=\"data:image/png;base64," +
        png.toBase64() + "\" width=\"16\" height=\"8\"></p></body></html>");
    // Closed before conversion so the whole page is on disk.
    page.close();
    QString skip;
    const QString converted =
        convertWithLibreOffice(dir, page.fileName(), QStringLiteral("rtf:Rich Text Format"), &skip);
    if (converted.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    QFile rtf(converted);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    QTextDocument read;
    const Result<RtfExtras> extras = readRtf(rtf.readAll(), read);
    ASSERT_TRUE(extras.ok());
    EXPECT_EQ(formatAt(read, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(read, "italic").fontItalic());
    EXPECT_EQ(formatAt(read, "a link").anchorHref(), QStringLiteral("https://example.org/x"));
    const QTextList* bullets = read.find(QStringLiteral("second")).block().textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->count(), 2);
    const QTextList* numbers = read.find(QStringLiteral("two")).block().textList();
    ASSERT_NE(numbers, nullptr);
    // The bulleted and numbered lists must stay two separate lists.
    EXPECT_NE(numbers, bullets);
    const QTextTable* table = firstTable(read);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("right"));
    ASSERT_EQ(extras->pictures.size(), 1);
    // The picture's data must decode to the original 16x8.
    EXPECT_EQ(QImage::fromData(extras->pictures.first().data).size(), QSize(16, 8));
}

}  // namespace
}  // namespace kv::rtf
