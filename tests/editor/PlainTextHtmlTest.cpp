// Plain text written directly as stored HTML must be exactly what the rich-text path stores.

#include "editor/note/NoteBody.h"
#include "editor/note/PlainTextHtml.h"

#include <QRandomGenerator>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// The conversion through a QTextDocument, twice, as new notes were always made.
QString throughRichText(const QString& text, const PageLayout& layout) {
    QTextDocument doc;
    loadHtmlInto(doc, QString(), layout);
    doc.setPlainText(text);
    const QString first = storedHtmlOf(doc);
    QTextDocument again;
    loadHtmlInto(again, first, layout);
    return storedHtmlOf(again);
}

}  // namespace

TEST(PlainTextHtml, MatchesTheRichTextPathByteForByte) {
    PageLayout plain;
    PageLayout withFont;
    withFont.defaultFontName = QStringLiteral("DejaVu Serif");
    withFont.defaultFontSize = 13;
    const QStringList fixed{
        QStringLiteral("one line"),
        QStringLiteral("a\nb\n"),
        QStringLiteral("\n\n"),
        QStringLiteral("  lead and trail  \n\ttab <&> \"q\" 's'"),
        QStringLiteral("crlf\r\nlone cr\rend\r"),
        QStringLiteral("cr before crlf\r\r\nx"),
        QStringLiteral("line\u2028separator, nbsp\u00a0, \u00e9\u4e2d\U0001F600"),
        QStringLiteral("&amp; already escaped &lt;"),
    };
    // Random lines from an alphabet of the characters that matter to the HTML form.
    const QString alphabet = QStringLiteral("ab <>&\"'\t\n\r\u00a0\u2028\u00e9\u4e2d ");
    QStringList random;
    QRandomGenerator generator(7);
    for (int i = 0; i < 200; ++i) {
        QString text;
        const int length = generator.bounded(40);
        for (int k = 0; k < length; ++k)
            text += alphabet[generator.bounded(int(alphabet.size()))];
        random << text;
    }
    for (const PageLayout& layout : {plain, withFont}) {
        for (const QString& text : fixed + random) {
            SCOPED_TRACE(text.toStdString());
            const std::optional<QString> direct = plainTextStoredHtml(text, layout);
            ASSERT_TRUE(direct.has_value());
            EXPECT_EQ(*direct, throughRichText(text, layout));
        }
    }
    EXPECT_EQ(plainTextStoredHtml(QString(), plain), QString());
}

TEST(PlainTextHtml, LeavesRichTextMarksToTheRichTextPath) {
    for (const char16_t mark : {u'\x01', u'\x0c', char16_t(0x2029), char16_t(0xFFFC), char16_t(0xFDD0)}) {
        const QString text = QStringLiteral("a") + QChar(mark) + QStringLiteral("b");
        EXPECT_FALSE(plainTextStoredHtml(text, PageLayout{}).has_value()) << int(mark);
        // The note still gets its text, through the rich-text path.
        QTextDocument doc;
        doc.setHtml(bodyHtmlFromSource(text, NoteSourceKind::PlainText, PageLayout{}));
        EXPECT_TRUE(doc.toPlainText().startsWith(u'a')) << int(mark);
        EXPECT_TRUE(doc.toPlainText().endsWith(u'b')) << int(mark);
    }
}
