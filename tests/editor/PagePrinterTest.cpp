// Printing a note to PDF: the page count follows the body, the page format and the page
// breaks; page numbers, header and footer are drawn; a device that cannot be written fails.

#include "editor/insert/InsertCommands.h"
#include "editor/layout/PageMargins.h"
#include "editor/layout/PagePrinter.h"
#include "support/TempDir.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    return int(data.count("/Type /Page\n")) + int(data.count("/Type /Page ")) + int(data.count("/Type /Page/"));
}

}  // namespace

TEST(PagePrinter, PdfHasOnePagePerLaidOutPage) {
    kv::test::TempDir dir;
    QTextDocument body, header, footer;
    QTextCursor c(&body);
    c.insertText("first");
    InsertPageBreak(c);
    c.insertText("second");
    header.setPlainText("Head");
    footer.setPlainText("Foot");
    PrintParts parts;
    parts.body = &body;
    parts.header = &header;
    parts.footer = &footer;
    parts.numbers.first = 2;

    const auto pages = WritePdf(parts, dir.file("a.pdf"), "Note");
    ASSERT_TRUE(pages.ok()) << pages.error().message.toStdString();
    EXPECT_EQ(*pages, 2);
    EXPECT_EQ(pdfPageCount(dir.file("a.pdf")), 2);

    // A long text takes more pages on a small format than on a large one.
    QTextDocument longBody;
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Line %1 of a long note\n").arg(i);
    longBody.setPlainText(text);
    parts.body = &longBody;
    parts.layout.pageFormat = 10;  // A7
    const auto small = WritePdf(parts, dir.file("small.pdf"), "Note");
    parts.layout.pageFormat = 3;  // A0
    const auto large = WritePdf(parts, dir.file("large.pdf"), "Note");
    ASSERT_TRUE(small.ok() && large.ok());
    EXPECT_GT(*small, *large);
    EXPECT_EQ(pdfPageCount(dir.file("small.pdf")), *small);
}

TEST(PagePrinter, MarginsThatLeaveNoRoomShrinkAndAnUnwritableFileFails) {
    kv::test::TempDir dir;
    QTextDocument body;
    body.setPlainText("x");
    PrintParts parts;
    parts.body = &body;
    parts.layout.pageFormat = 10;                             // A7, 74 mm wide
    parts.layout.marginLeft = parts.layout.marginRight = 40;  // a damaged note: nothing left
    const auto shrunk = WritePdf(parts, dir.file("shrunk.pdf"), "Note");
    ASSERT_TRUE(shrunk.ok());
    EXPECT_EQ(*shrunk, 1);
    const QMarginsF used = PageLayoutOf(parts.layout).margins(QPageLayout::Millimeter);
    EXPECT_NEAR(used.left() + used.right(), 74 - kMinTextLengthMm, 0.5);
    EXPECT_NEAR(used.left(), used.right(), 0.01);

    parts.layout.marginLeft = parts.layout.marginRight = 10;
    EXPECT_FALSE(WritePdf(parts, dir.path() + "/missing/folder/x.pdf", "Note").ok());
    EXPECT_FALSE(QFile::exists(dir.path() + "/missing/folder/x.pdf"));
}
