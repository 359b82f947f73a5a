// Style templates on a document: applying and replacing paragraph styles, character styles,
// the paragraph's style surviving the stored HTML, and the user's templates as a note property.

#include "editor/note/NoteBody.h"
#include "editor/note/StyleTemplates.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// Returns the format of the character just before `position`, since that is what
// QTextCursor::charFormat reports; position 3 therefore reads the third character of the document.
QTextCharFormat formatAt(QTextDocument& doc, int position) {
    QTextCursor c(&doc);
    c.setPosition(position);
    return c.charFormat();
}

}  // namespace

// Paragraph ids are checked only for being present, while the character ids must also report the
// Character kind.
TEST(StyleTemplates, BuiltInsAreThereWithTheirKinds) {
    StyleSheet sheet;
    for (const char* id : {"normal", "heading1", "heading6", "title", "quote", "code", "listParagraph"})
        ASSERT_NE(sheet.find(QLatin1String(id)), nullptr) << id;
    for (const char* id : {"emphasis", "strong", "codeChar", "hyperlink"}) {
        ASSERT_NE(sheet.find(QLatin1String(id)), nullptr) << id;
        EXPECT_EQ(sheet.find(QLatin1String(id))->kind, StyleKind::Character) << id;
    }
}

TEST(StyleTemplates, ParagraphStylesReplaceEachOtherAndSurviveTheStoredHtml) {
    StyleSheet sheet;
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Chapter"));
    c.insertBlock();
    c.insertText(QStringLiteral("body"));
    // Position 2 lies inside "Chapter" in the first block, while "body" begins at 8, so only the
    // first paragraph should take the style.
    c.setPosition(2);
    applyStyle(c, *sheet.find(QStringLiteral("heading1")));
    EXPECT_EQ(doc.firstBlock().blockFormat().headingLevel(), 1);
    // Position 3 reads the "a" of "Chapter", so this checks that the heading's bold weight reached
    // the paragraph's text.
    EXPECT_EQ(formatAt(doc, 3).fontWeight(), QFont::Bold);
    EXPECT_EQ(paragraphStyleOf(doc.firstBlock(), sheet), QStringLiteral("heading1"));
    EXPECT_EQ(paragraphStyleOf(doc.lastBlock(), sheet), QStringLiteral("normal")) << "only the caret's paragraph";

    // Applying a second paragraph style to the same block replaces the first: the heading level
    // returns to 0, bold goes and italic comes.
    applyStyle(c, *sheet.find(QStringLiteral("quote")));
    EXPECT_EQ(doc.firstBlock().blockFormat().headingLevel(), 0) << "the heading went";
    EXPECT_NE(formatAt(doc, 3).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(doc, 3).fontItalic());
    // A single undo must bring back heading1, so the quote's block and character changes form one
    // undo step.
    doc.undo();
    EXPECT_EQ(paragraphStyleOf(doc.firstBlock(), sheet), QStringLiteral("heading1")) << "one undo step";

    QTextDocument again;
    // Reading the stored HTML into a fresh document must still let paragraphStyleOf recognise
    // heading1 there.
    loadHtmlInto(again, storedHtmlOf(doc), {});
    EXPECT_EQ(paragraphStyleOf(again.firstBlock(), sheet), QStringLiteral("heading1"));
    EXPECT_TRUE(storedHtmlOf(doc).contains(QStringLiteral("<h1"))) << "headings are the outline";
    // A new cursor sits at position 0 of the reloaded document, in its first block, so "normal"
    // must clear both the heading level and the bold.
    QTextCursor back(&again);
    applyStyle(back, *sheet.find(QStringLiteral("normal")));
    EXPECT_EQ(again.firstBlock().blockFormat().headingLevel(), 0);
    EXPECT_NE(formatAt(again, 3).fontWeight(), QFont::Bold);
}

TEST(StyleTemplates, CharacterStylesGoToTheSelectionOrTheCaret) {
    StyleSheet sheet;
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one two"));
    // Anchor at 0 and position at 3 select "one"; position 2 then lies inside the selection and 6
    // inside "two".
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    applyStyle(c, *sheet.find(QStringLiteral("strong")));
    EXPECT_EQ(formatAt(doc, 2).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(doc, 6).fontWeight(), QFont::Bold);
    // The caret at the end has no selection, so the character style goes to the caret's typing
    // format and only the "!" typed next, read at position 8, comes out italic.
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    applyStyle(end, *sheet.find(QStringLiteral("emphasis")));
    end.insertText(QStringLiteral("!"));
    EXPECT_TRUE(formatAt(doc, 8).fontItalic());
    EXPECT_FALSE(formatAt(doc, 6).fontItalic()) << "the word before the caret stays";
}

TEST(StyleTemplates, UserStylesTravelAsTheNoteProperty) {
    QTextDocument doc;
    QTextCursor c(&doc);
    // The 17 pt green text and the 40 px left margin are what addFromSelection is expected to
    // capture from the caret's paragraph.
    QTextCharFormat big;
    big.setFontPointSize(17);
    big.setForeground(QColor(Qt::darkGreen));
    c.insertText(QStringLiteral("look"), big);
    QTextBlockFormat indented;
    indented.setLeftMargin(40);
    c.setBlockFormat(indented);

    StyleSheet sheet;
    // A sheet that has only its built-in styles stores an empty string for user styles.
    EXPECT_TRUE(sheet.storedUserStyles().isEmpty());
    const QString id = sheet.addFromSelection(c, QStringLiteral("Mine"));
    const QString stored = sheet.storedUserStyles();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(u'\n')) << "one property line";

    StyleSheet other;
    // A second sheet loading the stored text must know the style under the same id, with its name,
    // character and block formats.
    other.loadUserStyles(stored);
    const StyleTemplate* mine = other.find(id);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->name, QStringLiteral("Mine"));
    EXPECT_EQ(mine->chars.fontPointSize(), 17);
    EXPECT_EQ(mine->chars.foreground().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(mine->block.leftMargin(), 40);

    QTextDocument target;
    QTextCursor t(&target);
    t.insertText(QStringLiteral("plain"));
    // Applying the loaded user style to plain text marks the paragraph with the style's id and
    // gives its characters the stored size.
    applyStyle(t, *mine);
    EXPECT_EQ(paragraphStyleOf(target.firstBlock(), other), id);
    EXPECT_EQ(formatAt(target, 2).fontPointSize(), 17);

    // Loading unreadable text replaces the earlier user styles, so the style found above is gone
    // afterwards.
    other.loadUserStyles(QStringLiteral("not json at all"));
    EXPECT_EQ(other.find(id), nullptr) << "unreadable text gives no styles and no failure";
}
