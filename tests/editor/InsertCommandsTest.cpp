// The Insert commands without windows: inserting files of every kind (and refusing the ones
// that cannot be read), footnotes and endnotes with their numbering, repair and navigation in
// the stored HTML form, and the character table and recent list of the Symbol dialog.

#include "common/SettingsStore.h"
#include "editor/insert/CharacterTableModel.h"
#include "editor/insert/InsertCommands.h"
#include "editor/insert/InsertFile.h"
#include "editor/insert/RecentSymbols.h"
#include "editor/insert/UnicodeBlocks.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteFootnotes.h"
#include "i18n/Translator.h"
#include "support/TempDir.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Both overloads sit in Qt's namespace, so gtest finds them by argument-dependent lookup and
// prints strings instead of raw bytes.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QStringLiteral(", ")).toStdString();
}
QT_END_NAMESPACE

using namespace kv;
using namespace kv::editor;

namespace {

// The QFile closes when it goes out of scope at return, so the bytes are on disk before the caller
// uses the returned path.
QString writeFile(const test::TempDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// A document "Before|After" with the cursor at the bar.
struct Target {
    QTextDocument doc;
    QTextCursor cursor;
    // Position 6 lies between "Before" and "After", where each insertion lands.
    Target() {
        doc.setPlainText(QStringLiteral("BeforeAfter"));
        cursor = QTextCursor(&doc);
        cursor.setPosition(6);
    }
    QString text() const { return doc.toPlainText(); }
};

// The links of a document in order, the mark names and hrefs of the notes in one line each.
QStringList links(const QTextDocument& doc) {
    // Neighbouring fragments with the same link are counted once, because one mark can be split
    // into several fragments, as "iv" is after an HTML reload.
    QStringList hrefs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && (hrefs.isEmpty() || hrefs.last() != href))
                hrefs.append(href);
        }
    return hrefs;
}

// find selects the word and leaves the cursor's position at its end, so a note inserted with this
// cursor gets its mark right after the word.
QTextCursor after(QTextDocument& doc, const QString& word) {
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << word.toStdString();
    return c;  // InsertNote puts the mark after a selection
}

QTextCursor insertNote(QTextDocument& doc, const QString& word, NoteKind kind, const QString& text) {
    QTextCursor c = after(doc, word);
    // The returned cursor sits in the new note's text, ready for the note's words; c itself ends
    // just after the mark.
    QTextCursor note = kind == NoteKind::Footnote ? InsertFootnote(c) : InsertEndnote(c);
    EXPECT_FALSE(note.isNull());
    note.insertText(text);
    return c;
}

}  // namespace

// --- Insert file ---------------------------------------------------------------------------

TEST(InsertFile, TextIsDecodedByMarkOrCharsetThenUtf8ThenTheWesternCodePage) {
    // Each case gives a file name, its raw bytes and the text expected between "Before" and
    // "After". The UTF-16 byte arrays pass explicit lengths because they hold zero bytes, which
    // would end a C string early. CRLF comes out as a single newline. The .log file is read as
    // plain text, so its tags stay literal.
    const struct {
        const char* name;
        QByteArray bytes;
        QString inserted;
    } cases[] = {
        {"utf8.txt", QByteArray("Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\r\nline 2"), QStringLiteral(u"Grüße €\nline 2")},
        {"bom8.txt", QByteArray("\xEF\xBB\xBFok \xC3\xA9"), QStringLiteral(u"ok é")},
        {"utf16le.txt",
         QByteArray("\xFF\xFE"
                    "a\0\xAC\x20\r\0\n\0b\0",
                    12),
         QStringLiteral(u"a€\nb")},
        {"utf16be.txt", QByteArray("\xFE\xFF\0a\x20\xAC", 6), QStringLiteral(u"a€")},
        {"latin1.txt", QByteArray("Gr\xFC\xDF\x65 caf\xE9"), QStringLiteral(u"Grüße café")},
        {"unknown.log", QByteArray("plain <b>not html</b>"), QStringLiteral(u"plain <b>not html</b>")},
        {"declared.html", QByteArray("<meta charset=\"windows-1252\"><p>caf\xE9 \x80</p>"), QStringLiteral(u"café €")},
        {"undeclared.htm", QByteArray("<p>caf\xE9</p>"), QStringLiteral(u"café")},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        Target t;
        // A new Target for each case, so every insertion starts from "BeforeAfter".
        const Status status = InsertFile(t.cursor, writeFile(dir, QString::fromLatin1(c.name), c.bytes));
        ASSERT_TRUE(status.ok()) << c.name << " " << status.error().message.toStdString();
        EXPECT_EQ(t.text(), QStringLiteral("Before") + c.inserted + QStringLiteral("After")) << c.name;
        // One undo step takes the whole file out again.
        t.doc.undo();
        EXPECT_EQ(t.text(), QStringLiteral("BeforeAfter")) << c.name;
    }
}

// A relative picture path is resolved against the inserted file's folder, with %20 decoded and
// native separators. An http URL and an "Attach:" name are kept unchanged.
TEST(InsertFile, HtmlAndMarkdownKeepFormatsAndFindPicturesBesideTheFile) {
    test::TempDir dir;
    const QString html = writeFile(dir, QStringLiteral("page.html"),
                                   "<html><head><meta charset=\"utf-8\"></head><body><p>Hello <b>bold</b> "
                                   "\xE2\x82\xAC</p><p><img src=\"pics/a%20b.png\"><img "
                                   "src=\"http://example.com/x.png\"><img src=\"Attach:\\7.png\"></p></body></html>");
    Target t;
    ASSERT_TRUE(InsertFile(t.cursor, html).ok());
    EXPECT_TRUE(t.text().startsWith(QStringLiteral(u"BeforeHello bold €\n")));
    const QTextCursor bold = t.doc.find(QStringLiteral("bold"));
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    QStringList pictures;
    for (QTextBlock b = t.doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append(it.fragment().charFormat().toImageFormat().name());
    EXPECT_EQ(pictures, (QStringList{QDir::toNativeSeparators(dir.file(QStringLiteral("pics/a b.png"))),
                                     QStringLiteral("http://example.com/x.png"), QStringLiteral("Attach:\\7.png")}));

    Target md;
    // In the Markdown file, the heading and the emphasis become formatting: the marker characters
    // are gone and "it" is italic.
    ASSERT_TRUE(InsertFile(md.cursor, writeFile(dir, QStringLiteral("notes.md"), "# Title\n\nsome *it* text\n")).ok());
    EXPECT_TRUE(md.text().contains(QStringLiteral("Title\nsome it text")));
    EXPECT_TRUE(md.doc.find(QStringLiteral("it"), 0, QTextDocument::FindWholeWords).charFormat().fontItalic());
}

// The file is named .txt but starts with an RTF header, so the content decides how it is read.
TEST(InsertFile, RtfKeepsFormatsAndStoresItsPicturesThroughTheSaver) {
    test::TempDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString rtf = writeFile(dir, QStringLiteral("letter.txt"),
                                  "{\\rtf1 Hello {\\b bold}\\par{\\pict\\pngblip " + png.toHex() + "}}");
    QList<QByteArray> stored;
    // The saver numbers pictures from 1 in the order it stores them. The expected name
    // "Attach:\1.png" shows that the extension it is passed includes the dot.
    const PictureSaver save = [&stored](const QByteArray& data, const QString& extension) {
        stored << data;
        return std::optional<QString>(QStringLiteral("Attach:\\%1%2").arg(stored.size()).arg(extension));
    };
    Target t;
    ASSERT_TRUE(InsertFile(t.cursor, rtf, save).ok());
    EXPECT_TRUE(t.text().startsWith(QStringLiteral("BeforeHello bold\n")));
    EXPECT_EQ(t.doc.find(QStringLiteral("bold")).charFormat().fontWeight(), QFont::Bold);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first(), png);
    QTextCursor picture = t.doc.find(QStringLiteral("Hello bold"));
    // A cursor's charFormat is that of the character before it. Moving to the start of the next
    // paragraph and one character on therefore reads the picture's format.
    picture.movePosition(QTextCursor::NextBlock);
    picture.movePosition(QTextCursor::NextCharacter);
    ASSERT_TRUE(picture.charFormat().isImageFormat());
    EXPECT_EQ(picture.charFormat().toImageFormat().name(), QStringLiteral("Attach:\\1.png"));
    // The picture's data is also registered as a document resource under the saved name.
    EXPECT_FALSE(t.doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Attach:\\1.png"))).isNull());
}

TEST(InsertFile, NoteFileGivesItsBodyAndDamagedOrUnreadableFilesInsertNothing) {
    test::TempDir dir;
    QTextDocument body;
    body.setHtml(QStringLiteral("<p>Stored <i>body</i></p>"));
    NoteDocument note;
    note.bodyHtml = body.toHtml();
    note.headerHtml = QStringLiteral("<p>header</p>");
    // The note has a header too, but only the body's text and formatting are expected in the
    // result.
    const QByteArray blob = SaveNoteDocument(note);

    Target t;
    ASSERT_TRUE(InsertFile(t.cursor, writeFile(dir, QStringLiteral("n.rvf"), blob)).ok());
    EXPECT_EQ(t.text(), QStringLiteral("BeforeStored bodyAfter"));
    EXPECT_TRUE(t.doc.find(QStringLiteral("body")).charFormat().fontItalic());

    QByteArray damaged = blob;
    // One flipped byte past the middle of the saved form must be caught, and the file reported as
    // damaged.
    damaged[damaged.size() / 2 + 8] = char(damaged[damaged.size() / 2 + 8] ^ 0x5A);
    QFile big(dir.file(QStringLiteral("big.txt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The size limit is checked before any content is read: one byte over kMaxInsertFileBytes is
    // refused with the 64 MB message.
    ASSERT_TRUE(big.resize(kMaxInsertFileBytes + 1));  // sparse: no 64 MB written
    big.close();
    const struct {
        QString path;
        int code;
        QString message;
    } refused[] = {
        {writeFile(dir, QStringLiteral("bad.rvf"), damaged), Damaged,
         QStringLiteral("The file \"bad.rvf\" is damaged and cannot be inserted.")},
        {writeFile(dir, QStringLiteral("magicless.rvf"), "plain"), Damaged,
         QStringLiteral("The file \"magicless.rvf\" is damaged and cannot be inserted.")},
        {writeFile(dir, QStringLiteral("fake.rtf"), "not rtf at all"), Damaged,
         QStringLiteral("The file \"fake.rtf\" is damaged and cannot be inserted.")},
        {writeFile(dir, QStringLiteral("picture.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)),
         InvalidArgument, QStringLiteral("The file \"picture.png\" is not a text file and cannot be inserted.")},
        {big.fileName(), InvalidArgument,
         QStringLiteral("The file \"big.txt\" is larger than 64 MB and cannot be inserted.")},
        {dir.file(QStringLiteral("missing.txt")), NotFound, QString()},
    };
    // For each refused file, the expected code and message come back, the HTML stays identical,
    // and no undo entry appears. The missing-file message is not fixed, but it must not be empty.
    for (const auto& r : refused) {
        Target other;
        const QString before = other.doc.toHtml();
        const Status status = InsertFile(other.cursor, r.path);
        ASSERT_FALSE(status.ok()) << r.path.toStdString();
        EXPECT_EQ(status.error().code, r.code) << r.path.toStdString();
        if (!r.message.isEmpty()) {
            EXPECT_EQ(status.error().message, r.message);
        }
        EXPECT_FALSE(status.error().message.isEmpty());
        EXPECT_EQ(other.doc.toHtml(), before) << r.path.toStdString();
        EXPECT_FALSE(other.doc.isUndoAvailable());
    }
}

// --- Footnotes and endnotes ----------------------------------------------------------------

TEST(NoteFootnotes, NumbersFollowTheMarksInDocumentOrder) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Alpha Beta Gamma"));
    // Notes are inserted out of order, Gamma first, yet numbers follow mark position: Alpha's
    // footnote is 1 and Gamma's is 2. Footnotes use arabic numbers and endnotes lower-case roman
    // ones. The footnotes area comes before the endnotes area, each after an empty paragraph.
    insertNote(doc, QStringLiteral("Gamma"), NoteKind::Footnote, QStringLiteral("gamma note"));
    QTextCursor alpha = insertNote(doc, QStringLiteral("Alpha"), NoteKind::Footnote, QStringLiteral("alpha note"));
    insertNote(doc, QStringLiteral("Beta"), NoteKind::Endnote, QStringLiteral("beta end"));
    insertNote(doc, QStringLiteral("Alpha"), NoteKind::Endnote, QStringLiteral("alpha end"));

    // "Alpha" (5 characters) plus the endnote mark "i" plus the footnote mark "1" gives 7.
    EXPECT_EQ(alpha.position(), 7);  // the cursor ends right after its mark: "Alphai|1"
    EXPECT_EQ(doc.toPlainText(),
              QStringLiteral("Alphai1 Betaii Gamma2\n\n1 alpha note\n2 gamma note\n\ni alpha end\nii beta end"));
    // Marks link to their notes (#kvfn-N, #kven-N), and note numbers link back to the marks
    // (#kvfnref-N, #kvenref-N). The anchor names are the same ids the other way round.
    const QStringList expectedLinks{"#kven-1",    "#kvfn-1",    "#kven-2",    "#kvfn-2",
                                    "#kvfnref-1", "#kvfnref-2", "#kvenref-1", "#kvenref-2"};
    const QStringList expectedNames{"kvenref-1", "kvfnref-1", "kvenref-2", "kvfnref-2",
                                    "kvfn-1",    "kvfn-2",    "kven-1",    "kven-2"};
    EXPECT_EQ(links(doc), expectedLinks);
    EXPECT_EQ(AnchorNames(doc), expectedNames);
    EXPECT_FALSE(RenumberNotes(doc));  // already in order: nothing changes

    // The stored form gives back the same notes, whole and in order.
    QTextDocument reloaded;
    reloaded.setHtml(doc.toHtml());
    EXPECT_EQ(reloaded.toPlainText(), doc.toPlainText());
    EXPECT_EQ(links(reloaded), expectedLinks);
    EXPECT_EQ(AnchorNames(reloaded), expectedNames);
    EXPECT_FALSE(RenumberNotes(reloaded));
    // Saving and reloading once more gives identical HTML, so the stored form is stable.
    EXPECT_EQ(reloaded.toHtml(), [&] {
        QTextDocument again;
        again.setHtml(reloaded.toHtml());
        return again.toHtml();
    }());

    // 1994 is written m, cm, xc, iv: "mcmxciv".
    EXPECT_EQ(NoteNumberText(NoteKind::Endnote, 4), "iv");
    EXPECT_EQ(NoteNumberText(NoteKind::Endnote, 1994), "mcmxciv");
    EXPECT_EQ(NoteNumberText(NoteKind::Footnote, 12), "12");
}

TEST(NoteFootnotes, RenumberingRemovesOrphansAndRestoresLostNotes) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("One Two Three"));
    insertNote(doc, QStringLiteral("One"), NoteKind::Footnote, QStringLiteral("first"));
    insertNote(doc, QStringLiteral("Two"), NoteKind::Footnote, QStringLiteral("second"));
    insertNote(doc, QStringLiteral("Three"), NoteKind::Endnote, QStringLiteral("end"));
    // A note of several paragraphs moves as a whole.
    QTextCursor second = doc.find(QStringLiteral("second"));
    second.movePosition(QTextCursor::EndOfBlock);
    second.insertText(QStringLiteral("\nmore of second"));

    // Through the stored form first, so that repair works on what a reload gives.
    QTextDocument reloaded;
    reloaded.setHtml(doc.toHtml());
    QTextCursor mark(&reloaded);
    mark.setPosition(3);
    // Positions 3 to 4 hold footnote mark 1, right after "One".
    mark.setPosition(4, QTextCursor::KeepAnchor);  // the "1" after "One"
    ASSERT_EQ(mark.selectedText(), QStringLiteral("1"));
    mark.removeSelectedText();
    // With its mark gone, the note "first" is dropped. "second", with both its paragraphs, becomes
    // footnote 1, and the mark after Two is renumbered to match.
    EXPECT_TRUE(RenumberNotes(reloaded));
    EXPECT_EQ(reloaded.toPlainText(), QStringLiteral("One Two1 Threei\n\n1 second\nmore of second\n\ni end"));
    EXPECT_EQ(links(reloaded), (QStringList{"#kvfn-1", "#kven-1", "#kvfnref-1", "#kvenref-1"}));

    // Text typed into a mark stays, as text after it.
    QTextCursor typed = reloaded.find(QStringLiteral("Threei"));
    typed.clearSelection();
    // The typed "!" takes the mark's link. Renumbering turns it back into plain text after the
    // mark, so the mark is not lengthened.
    typed.insertText(QStringLiteral("!"), typed.charFormat());  // takes the mark's link
    EXPECT_TRUE(RenumberNotes(reloaded));
    EXPECT_TRUE(reloaded.toPlainText().startsWith(QStringLiteral("One Two1 Threei!\n")));
    EXPECT_FALSE(reloaded.find(QStringLiteral("!")).charFormat().isAnchor());

    // The note paragraph of a mark deleted by hand: the mark gets an empty note again (the
    // empty paragraph the deletion left stays with the note before it).
    QTextCursor endNote = reloaded.find(QStringLiteral("i end"));
    endNote.select(QTextCursor::BlockUnderCursor);
    endNote.removeSelectedText();
    EXPECT_TRUE(RenumberNotes(reloaded));
    // Endnote i lost its paragraph, so a new empty "i " note is created. The empty paragraph left
    // by the deletion stays before it.
    EXPECT_EQ(reloaded.toPlainText(), QStringLiteral("One Two1 Threei!\n\n1 second\nmore of second\n\n\ni "));

    // No marks left: the whole notes area goes, the line included.
    QTextCursor body(&reloaded);
    // Replacing the whole first paragraph with unformatted text removes every mark. The second
    // RenumberNotes returns false: a repaired document needs no further change.
    body.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    body.insertText(QStringLiteral("Plain body"), QTextCharFormat());
    EXPECT_TRUE(RenumberNotes(reloaded));
    EXPECT_EQ(reloaded.toPlainText(), QStringLiteral("Plain body"));
    EXPECT_EQ(reloaded.blockCount(), 1);
    EXPECT_FALSE(RenumberNotes(reloaded));
}

TEST(NoteFootnotes, MarksFromElsewhereWithOddNumbersAreTakenIn) {
    // The mark's number 999999 and its text "7" do not match the expected form. Inserting a new
    // footnote renumbers both marks to 1 and 2 in order and gives the old mark an empty note.
    QTextDocument doc;  // a mark with a huge number and no note, as another program may leave it
    doc.setHtml(QStringLiteral("<p>x<a name=\"kvfnref-999999\"></a><a href=\"#kvfn-999999\">7</a> y</p>"));
    QTextCursor c = after(doc, QStringLiteral("y"));
    ASSERT_FALSE(InsertFootnote(c).isNull());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("x1 y2\n\n1 \n2 "));
    EXPECT_EQ(links(doc), (QStringList{"#kvfn-1", "#kvfn-2", "#kvfnref-1", "#kvfnref-2"}));
}

TEST(NoteFootnotes, NoteLikeTextOutsideTheNotesAreaIsLeftAlone) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Alpha Beta\nGamma"));
    insertNote(doc, QStringLiteral("Beta"), NoteKind::Footnote, QStringLiteral("beta note"));
    // The user copies the note's paragraph into the text, before "Gamma".
    QTextCursor note = doc.find(QStringLiteral("1 beta note"));
    ASSERT_FALSE(note.isNull());
    const QTextDocumentFragment copy = note.selection();
    QTextCursor gamma = doc.find(QStringLiteral("Gamma"));
    gamma.setPosition(gamma.selectionStart());
    gamma.insertFragment(copy);
    gamma.insertBlock();
    // A copied note paragraph before the notes area is ordinary text: renumbering changes nothing.
    EXPECT_FALSE(RenumberNotes(doc));
    insertNote(doc, QStringLiteral("Gamma"), NoteKind::Footnote, QStringLiteral("gamma note"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Alpha Beta1\n1 beta note\nGamma2\n\n1 beta note\n2 gamma note"));

    // Backspace at the start of the first note joins it with the line: the line comes back.
    const QString whole = doc.toPlainText();
    // Searching from after "Gamma2" finds the real note, not the copy in the body. Deleting the
    // character before it joins it with the empty separator paragraph, and renumbering puts that
    // paragraph back.
    QTextCursor first = doc.find(QStringLiteral("1 beta note"), doc.find(QStringLiteral("Gamma2")));
    first.setPosition(first.selectionStart());
    first.deletePreviousChar();
    EXPECT_TRUE(RenumberNotes(doc));
    EXPECT_EQ(doc.toPlainText(), whole);
    EXPECT_FALSE(RenumberNotes(doc));
}

TEST(NoteFootnotes, EditAndReturnMoveBetweenMarkAndNote) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("a b c d e"));
    for (const char* word : {"a", "b", "c", "d"})
        insertNote(doc, QString::fromLatin1(word), NoteKind::Endnote, QStringLiteral("note ") + word);
    QTextDocument reloaded;  // "iv" comes back from HTML in two pieces
    reloaded.setHtml(doc.toHtml());
    // The four endnotes are i to iv, so the first paragraph reads "ai bii ciii div e".
    ASSERT_EQ(reloaded.begin().text(), QStringLiteral("ai bii ciii div e"));

    QTextCursor onMark(&reloaded);
    onMark.setPosition(QStringLiteral("ai bii ciii div").size());  // right after "iv"
    // A cursor right after the mark's last character counts as on the mark, even though "iv" is
    // split in two fragments.
    EXPECT_TRUE(IsOnNoteMark(onMark));
    EXPECT_FALSE(IsInNoteText(onMark));
    const QTextCursor note = EditNote(onMark);
    ASSERT_FALSE(note.isNull());
    EXPECT_EQ(note.block().text(), QStringLiteral("iv note d"));
    // Position 3 is just after the prefix "iv ", where the note's own text starts.
    EXPECT_EQ(note.positionInBlock(), 3);
    EXPECT_TRUE(IsInNoteText(note));
    EXPECT_FALSE(IsOnNoteMark(note));

    QTextCursor inNote = note;
    inNote.movePosition(QTextCursor::EndOfBlock);
    // From anywhere in the note's paragraph, including its end, Return goes back to the position
    // just after the mark.
    const QTextCursor back = ReturnToNote(inNote);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.position(), onMark.position());

    QTextCursor plain(&reloaded);
    // A block's length counts its paragraph separator: the text is 17 characters long, so its
    // length is 18, and 18 − 2 = 16 is just before "e".
    plain.setPosition(reloaded.begin().length() - 2);  // before "e": no mark, no note
    EXPECT_FALSE(IsOnNoteMark(plain));
    EXPECT_TRUE(EditNote(plain).isNull());
    EXPECT_TRUE(ReturnToNote(plain).isNull());

    // No notes inside notes.
    const QString before = reloaded.toHtml();
    QTextCursor inArea = note;
    // Inside the notes area, InsertFootnote returns a null cursor and leaves the HTML unchanged.
    EXPECT_TRUE(InsertFootnote(inArea).isNull());
    EXPECT_EQ(reloaded.toHtml(), before);
}

TEST(NoteFootnotes, InsertingIsOneUndoStep) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Alpha Beta"));
    insertNote(doc, QStringLiteral("Beta"), NoteKind::Footnote, QStringLiteral("x"));
    const QString oneNote = doc.toPlainText();
    QTextCursor c = after(doc, QStringLiteral("Alpha"));
    // Even inside the caller's edit block, the new mark, its note and the renumbering of the older
    // note from 1 to 2 undo together in one step.
    c.beginEditBlock();
    ASSERT_FALSE(InsertFootnote(c).isNull());
    c.endEditBlock();
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Alpha1 Beta2\n\n1 \n2 x"));
    doc.undo();
    EXPECT_EQ(doc.toPlainText(), oneNote);
}

// --- Symbols -------------------------------------------------------------------------------

TEST(SymbolTable, BlocksCodesAndTheCharacterTable) {
    // Entry 0 is "All". U+4E00 maps to index 0, so a code point outside the listed blocks falls
    // back to All.
    EXPECT_EQ(QString::fromLatin1(unicodeBlocks()[0].name), "All");
    EXPECT_EQ(QString::fromLatin1(unicodeBlocks()[unicodeBlockOf(0x20AC)].name), "Currency Symbols");
    EXPECT_EQ(unicodeBlockOf(0x4E00), 0);

    const struct {
        const char* text;
        std::optional<char32_t> code;
    } codes[] = {{"20ac", 0x20AC},    {" U+1F600 ", 0x1F600},   {"u+a9", 0xA9},        {"D800", std::nullopt},
                 {"7", std::nullopt}, {"110000", std::nullopt}, {"xyz", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : codes)
        EXPECT_EQ(parseCharacterCode(QString::fromLatin1(c.text)), c.code) << c.text;
    // The hex code is upper case and padded to at least four digits, as in U+00A9.
    EXPECT_EQ(characterCodeText(0x20AC), "U+20AC");
    EXPECT_EQ(characterCodeText(0xA9), "U+00A9");

    CharacterTableModel model;
    // In fatal mode, the tester checks the model's structure and fails at once when a change
    // breaks it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setBlock(unicodeBlockOf(0x20AC));
    const QModelIndex euro = model.indexOf(0x20AC);
    ASSERT_TRUE(euro.isValid());
    EXPECT_EQ(model.codePointAt(euro), 0x20ACu);
    EXPECT_EQ(model.data(euro).toString(), QStringLiteral(u"€"));
    EXPECT_EQ(model.data(euro, Qt::ToolTipRole).toString(), "U+20AC");
    EXPECT_EQ(model.columnCount(), CharacterTableModel::kColumns);
    // Cells past the last character are empty and cannot be chosen.
    const QModelIndex last = model.index(model.rowCount() - 1, CharacterTableModel::kColumns - 1);
    ASSERT_NE(model.characterCount() % CharacterTableModel::kColumns, 0);
    EXPECT_EQ(model.codePointAt(last), 0u);
    EXPECT_EQ(model.flags(last), Qt::NoItemFlags);
    // The glyph test drops characters the font cannot show, so the euro has no index, while U+20A4
    // is still there.
    model.setGlyphTest([](char32_t c) { return c != 0x20AC; });  // a font without the euro
    EXPECT_FALSE(model.indexOf(0x20AC).isValid());
    EXPECT_TRUE(model.indexOf(0x20A4).isValid());
}

TEST(SymbolTable, RecentSymbolsKeepTheNewestSixteenOnce) {
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    for (char32_t c = 0x41; c < 0x41 + 20; ++c)
        rememberRecentSymbol({c, QStringLiteral("Serif")});
    // Remembering U+0045 again moves it to the front instead of adding a second entry.
    rememberRecentSymbol({0x45, QStringLiteral("Serif")});
    // Entries are separated by ';', so a family name containing one is stored empty.
    rememberRecentSymbol({0x2605, QStringLiteral("Odd;Name")});
    const QList<RecentSymbol> recent = readRecentSymbols();
    ASSERT_EQ(recent.size(), kMaxRecentSymbols);
    EXPECT_EQ(recent[0], (RecentSymbol{0x2605, QString()}));  // the family could not be kept
    EXPECT_EQ(recent[1], (RecentSymbol{0x45, QStringLiteral("Serif")}));
    // After the two newest entries comes the last of the twenty, U+0054.
    EXPECT_EQ(recent[2].codePoint, char32_t(0x41 + 19));
    // Bad entries, "zz" and the surrogate D800, are skipped. Everything after the first ':' is the
    // family, including any further colon and space.
    EXPECT_EQ(parseRecentSymbols(QStringLiteral("zz;20AC:Font: Name;D800;A9")),
              (QList<RecentSymbol>{{0x20AC, QStringLiteral("Font: Name")}, {0xA9, QString()}}));
    settings::setStoreFile({});
}

TEST(SymbolTable, SymbolKeepsItsFontOnlyWhenItDiffersFromTheText) {
    QTextDocument doc;
    QFont font = doc.defaultFont();
    font.setFamilies({QStringLiteral("Text Family")});
    doc.setDefaultFont(font);
    doc.setPlainText(QStringLiteral("a b"));
    QTextCursor c(&doc);
    c.setPosition(1);
    // The font family is kept only when it differs from the text's family. "text family" matches
    // "Text Family" regardless of case, and an empty family sets none.
    InsertSymbol(c, 0x2605, QStringLiteral("Symbol Family"));
    c.movePosition(QTextCursor::End);
    InsertSymbol(c, 0x1F600, QStringLiteral("text family"));
    InsertSymbol(c, 0xA9, QString());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral(u"a★ b😀©"));
    QTextCursor at(&doc);
    // At position 2, the format is that of the character before it, the star.
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList(), QStringList{"Symbol Family"});
    at.setPosition(6);  // after the emoji (two UTF-16 units)
    EXPECT_FALSE(at.charFormat().hasProperty(QTextFormat::FontFamilies));
    at.movePosition(QTextCursor::End);
    EXPECT_FALSE(at.charFormat().hasProperty(QTextFormat::FontFamilies));
}
