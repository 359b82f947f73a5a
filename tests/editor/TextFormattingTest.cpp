// The document changes behind the Format and Paragraph commands, and picture names as the
// resource system hands them over.

#include "editor/note/NoteTextDocument.h"
#include "editor/note/TextFormatting.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

QTextCursor selectAll(QTextDocument& doc) {
    QTextCursor c(&doc);
    c.select(QTextCursor::Document);
    return c;
}

}  // namespace

TEST(TextFormatting, CaseChangesKeepEveryCharactersFormat) {
    // Each case pairs a mode with the text expected from "hEllo World's end", where "World's end"
    // is bold. Title leaves the "s" after the apostrophe in lower case, and Toggle flips every
    // letter, so "hEllo" becomes "HeLLO".
    const struct {
        TextCase textCase;
        const char* expected;
    } cases[] = {{TextCase::Upper, "HELLO WORLD'S END"},
                 {TextCase::Lower, "hello world's end"},
                 {TextCase::Title, "Hello World's End"},
                 {TextCase::Toggle, "HeLLO wORLD'S END"}};
    for (const auto& c : cases) {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("hEllo "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("World's end"), bold);
        changeCase(selectAll(doc), c.textCase);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.expected));
        QTextCursor probe(&doc);
        // charFormat reports the character before the cursor, so position 8 reads index 7 inside
        // the bold run starting at 6, and position 2 reads index 1 in the plain "hEllo".
        probe.setPosition(8);
        EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold) << "the bold run stays bold";
        probe.setPosition(2);
        EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
        // A single undo restores the original text, so the whole change is one edit step.
        doc.undo();
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("hEllo World's end")) << "one undo step";
    }
}

TEST(TextFormatting, GrowAndShrinkStepEachRunThroughTheStandardSizes) {
    // Grow moves to the next standard size: 11 becomes 12, and 12.5, which lies between steps,
    // becomes 14. Shrink moves down, and 1 stays 1 at the bottom.
    EXPECT_EQ(nextFontSize(11, true), 12);
    EXPECT_EQ(nextFontSize(12.5, true), 14);
    EXPECT_EQ(nextFontSize(72, true), 84);
    EXPECT_EQ(nextFontSize(9, false), 8);
    EXPECT_EQ(nextFontSize(8, false), 7);
    EXPECT_EQ(nextFontSize(1, false), 1);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat ten, twenty;
    ten.setFontPointSize(10);
    twenty.setFontPointSize(20);
    cursor.insertText(QStringLiteral("small"), ten);
    cursor.insertText(QStringLiteral("large"), twenty);
    QTextCursor all = selectAll(doc);
    // Each run steps on its own, so 10 becomes 11 and 20 becomes 22, instead of one size applied
    // to the whole selection.
    changeFontSize(all, true);
    QTextCursor probe(&doc);
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 11);
    probe.setPosition(8);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 22);
}

TEST(TextFormatting, ParagraphChangesApplyToEverySelectedParagraph) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("three"));
    QTextCursor firstTwo(&doc);
    firstTwo.setPosition(1);
    // "one" takes positions 0 to 2 and "two" starts at 4, so 1 to 5 touches exactly the first two
    // paragraphs.
    firstTwo.setPosition(5, QTextCursor::KeepAnchor);

    setAlignment(firstTwo, Qt::AlignRight);
    setLineSpacing(firstTwo, 150);
    // Indent steps add up: 24 + 24 - 24 leaves a left margin of 24.
    changeIndent(firstTwo, 24);
    changeIndent(firstTwo, 24);
    changeIndent(firstTwo, -24);
    setDirection(firstTwo, Qt::RightToLeft);
    setParagraphFill(firstTwo, QColor(Qt::yellow));
    for (int i = 0; i < 2; ++i) {
        const QTextBlockFormat f = doc.findBlockByNumber(i).blockFormat();
        EXPECT_TRUE(f.alignment() & Qt::AlignRight);
        EXPECT_EQ(f.lineHeight(), 150);
        EXPECT_EQ(f.leftMargin(), 24);
        EXPECT_EQ(f.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(f.background().color(), QColor(Qt::yellow));
    }
    const QTextBlockFormat third = doc.findBlockByNumber(2).blockFormat();
    EXPECT_FALSE(third.alignment() & Qt::AlignRight);
    EXPECT_EQ(third.leftMargin(), 0);
    // A step larger than the margin stops at 0.
    changeIndent(firstTwo, -100);
    EXPECT_EQ(doc.firstBlock().blockFormat().leftMargin(), 0) << "never below zero";

    // Both selected paragraphs join one list, and ListStyleUndefined takes them out of it again.
    setListStyle(firstTwo, QTextListFormat::ListUpperRoman);
    ASSERT_NE(doc.firstBlock().textList(), nullptr);
    EXPECT_EQ(doc.firstBlock().textList(), doc.findBlockByNumber(1).textList());
    EXPECT_EQ(doc.firstBlock().textList()->format().style(), QTextListFormat::ListUpperRoman);
    setListStyle(firstTwo, QTextListFormat::ListStyleUndefined);
    EXPECT_EQ(doc.firstBlock().textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(1).textList(), nullptr);
}

TEST(NoteTextDocument, PictureNamesComeBackInTheirStoredForm) {
    const char* names[] = {"Attach:\\7.png", "/tmp/some picture.png", "http://example.org/p.png?x=1",
                           "relative/pic.gif"};
    for (const char* name : names) {
        const QString text = QString::fromUtf8(name);
        // Each name, whether a backslash scheme, a path with a space, a URL with a query or a
        // relative path, must come back exactly as given after passing through QUrl.
        EXPECT_EQ(NoteTextDocument::pictureNameOf(QUrl(text)), text);
    }
    NoteTextDocument doc;
    QString asked;
    // The loader records the name it is asked for and returns no bytes.
    doc.setPictureLoader([&](const QString& name) {
        asked = name;
        return QByteArray();
    });
    const QImage image =
        doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Attach:\\9.jpg"))).value<QImage>();
    EXPECT_EQ(asked, QStringLiteral("Attach:\\9.jpg"));
    // The loader sees the stored form "Attach:\9.jpg", and with no bytes returned the image equals
    // the missing-picture mark.
    EXPECT_EQ(image, NoteTextDocument::missingPictureMark());
}

TEST(TextFormatting, ParagraphBordersSurviveTheStoredFormAndSwitchOff) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("boxed"));
    QTextCursor boxed(doc.findBlockByNumber(1));
    boxed.select(QTextCursor::BlockUnderCursor);
    // Only block 1, "boxed", gets the border.
    setParagraphBorder(boxed, true);

    QTextDocument loaded;
    // The border must survive a round trip through HTML; the find cursors then select words in the
    // reloaded copy.
    loaded.setHtml(doc.toHtml());
    const QTextCursor inBox = loaded.find(QStringLiteral("boxed"));
    ASSERT_FALSE(inBox.isNull());
    EXPECT_TRUE(hasParagraphBorder(inBox));
    EXPECT_FALSE(hasParagraphBorder(loaded.find(QStringLiteral("before"))));
    // Switching the border off through the same cursor removes it and keeps the text.
    setParagraphBorder(inBox, false);
    EXPECT_FALSE(hasParagraphBorder(inBox));
    EXPECT_TRUE(loaded.toPlainText().contains(QStringLiteral("boxed")));
}

TEST(TextFormatting, AFormatAtAWordsEdgeGoesOnlyToTheCaret) {
    // After typing "bold" the caret is at the word's end: switching bold off must not touch
    // the word, only what is typed next; inside a word the whole word changes.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("plain "));
    cursor.insertText(QStringLiteral("bold"), bold);
    QTextCharFormat normal;
    normal.setFontWeight(QFont::Normal);
    // The cursor sits after "bold" with no selection, so only its own character format changes.
    mergeCharFormat(cursor, normal);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Normal) << "the caret takes the change";
    cursor.insertText(QStringLiteral(" again"));
    QTextCursor probe(&doc);
    // "bold" takes positions 6 to 9, so position 9 reads its last letter; position 12 reads the
    // 'a' of " again".
    probe.setPosition(9);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold) << "the word stays as it was";
    probe.setPosition(12);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold) << "new text is plain";

    QTextCursor inside(&doc);
    // Inside a word with no selection the whole word "plain" takes the format, and the cursor
    // still has no selection afterwards.
    inside.setPosition(2);  // "pl|ain"
    QTextCharFormat italic;
    italic.setFontItalic(true);
    mergeCharFormat(inside, italic);
    EXPECT_FALSE(inside.hasSelection());
    // Position 1 reads 'p' and position 5 reads 'n', the two ends of "plain".
    for (int at : {1, 5})
        EXPECT_TRUE([&] {
            probe.setPosition(at);
            return probe.charFormat().fontItalic();
        }()) << at;
    // Position 7 reads the 'b' of "bold".
    probe.setPosition(7);
    EXPECT_FALSE(probe.charFormat().fontItalic()) << "the next word is untouched";
}
