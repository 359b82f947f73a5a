// The stored note format: identical bytes on save-load-save, every editing feature surviving the
// round trip through the editor's document, damaged blobs refused, and a fuzzed loader.

#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteDocumentCodec.h"
#include "editor/note/NoteDocumentLoader.h"
#include "editor/note/NoteTextDocument.h"

#include <QtCore/qtestsupport_core.h>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace kv::editor;

namespace {

// A body with every feature the editor offers, built the way the editing commands build it.
void buildRichBody(QTextDocument& doc) {
    // Every run is inserted with an explicit format, so each attribute sits on its own fragment
    // and EveryFeatureSurvivesTheRoundTrip can find it after reloading.
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Serif")});
    f.setFontPointSize(14);
    f.setForeground(QColor(0x12, 0x34, 0x56));
    f.setBackground(QColor(0xFF, 0xFF, 0x00));
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    c.insertText(QStringLiteral("bold italic "), f);
    QTextCharFormat g;
    g.setFontUnderline(true);
    g.setFontStrikeOut(true);
    g.setFontOverline(true);
    c.insertText(QStringLiteral("lines "), g);
    QTextCharFormat sup;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), sup);
    QTextCharFormat sub;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText(QStringLiteral("x"), sub);
    QTextCharFormat caps;
    caps.setFontCapitalization(QFont::AllUppercase);
    c.insertText(QStringLiteral("caps "), caps);
    // An anchor named here, which the link below targets through the #here part of its href.
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorNames({QStringLiteral("here")});
    c.insertText(QStringLiteral("anchored"), anchor);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("Node:\\12#here"));
    c.insertText(QStringLiteral(" link"), link);
    // An explicit empty format ends the link; plain insertText would keep the cursor's current
    // link format for the space.
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    QTextImageFormat image;
    image.setName(QStringLiteral("Attach:\\7.png"));
    image.setWidth(40);
    image.setHeight(30);
    c.insertImage(image);

    // One paragraph carrying every block attribute the editor sets; the values are compared
    // exactly after the round trip.
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(30);
    centred.setRightMargin(10);
    centred.setTextIndent(15);
    centred.setTopMargin(6);
    centred.setBottomMargin(4);
    centred.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    centred.setBackground(QColor(0xEE, 0xEE, 0xFF));
    // The empty char format keeps the new paragraph from inheriting the image's format.
    c.insertBlock(centred, QTextCharFormat());
    c.insertText(QStringLiteral("centred paragraph"));
    QTextBlockFormat rtl;
    rtl.setAlignment(Qt::AlignJustify);
    rtl.setLayoutDirection(Qt::RightToLeft);
    // Forces a page break before this paragraph; it is checked as a flag in the policy.
    rtl.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(rtl, QTextCharFormat());
    c.insertText(QStringLiteral("right to left after a page break"));

    QTextBlockFormat plain;
    c.insertBlock(plain, QTextCharFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // createList turns the current paragraph into a bullet item; the block inserted after it stays
    // in that list until createList gives it a new upper-roman list of its own.
    c.createList(bullets);
    c.insertText(QStringLiteral("bullet"));
    c.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListUpperRoman);
    c.createList(numbers);
    c.insertText(QStringLiteral("numbered"));

    c.insertBlock(plain, QTextCharFormat());
    // The paragraph after the numbered item would continue that list: the plain block format drops
    // the list, and removing any list still attached makes sure the table starts outside it.
    c.setBlockFormat(plain);
    if (QTextList* list = c.currentList())
        list->remove(c.block());
    QTextTableFormat tf;
    tf.setBorder(1);
    // A 3 x 3 table whose first row has its first two cells merged, a background on the middle
    // cell and text in the merged and bottom-right cells.
    QTextTable* table = c.insertTable(3, 3, tf);
    table->mergeCells(0, 0, 1, 2);
    QTextTableCellFormat cellFormat;
    cellFormat.setBackground(QColor(0xAA, 0xCC, 0xEE));
    table->cellAt(1, 1).setFormat(cellFormat);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("merged"));
    table->cellAt(2, 2).firstCursorPosition().insertText(QStringLiteral("corner"));
}

// Wraps the rich body in a note whose layout, header and footer are all set, so every section of
// the stored format carries content.
NoteDocument richNote() {
    NoteTextDocument doc;
    buildRichBody(doc);
    NoteDocument note = newNoteDocument(NewNoteSettings{QStringLiteral("Serif"), 11});
    note.layout.background = QStringLiteral("#fafafa");
    note.layout.landscape = true;
    note.bodyHtml = storedHtmlOf(doc);
    note.headerHtml = QStringLiteral("<p>header</p>");
    note.footerHtml = QStringLiteral("<p>footer</p>");
    return note;
}

// What the editor does on opening and saving a note.
QByteArray loadAndSaveLikeTheEditor(const QByteArray& blob) {
    // Loads each HTML section into a NoteTextDocument and writes it back through storedHtmlOf, so
    // the saved bytes hold what the editor would write rather than the HTML the caller put in.
    auto note = LoadNoteDocument(blob);
    EXPECT_TRUE(note.ok());
    NoteTextDocument body, header, footer;
    loadHtmlInto(body, note->bodyHtml, note->layout);
    loadHtmlInto(header, note->headerHtml, note->layout);
    loadHtmlInto(footer, note->footerHtml, note->layout);
    note->bodyHtml = storedHtmlOf(body);
    note->headerHtml = storedHtmlOf(header);
    note->footerHtml = storedHtmlOf(footer);
    return SaveNoteDocument(*note);
}

// The payload of a blob, and a blob around any payload with a valid header and checksum: lets
// the fuzzer reach the section parser behind the checksum.
QByteArray payloadOf(const QByteArray& blob) {
    // Reads the version from the 16-bit word at offset 4 and the payload size from the 32-bit word
    // at offset 8, and expands everything after the 16-byte header; a failure gives an empty
    // array.
    return expandNotePayload(qFromLittleEndian<quint16>(blob.constData() + 4), blob.constData() + 16, blob.size() - 16,
                             qFromLittleEndian<quint32>(blob.constData() + 8))
        .valueOr({});
}

QByteArray blobAround(const QByteArray& payload) {
    // The header: the four magic bytes, version 1 as a little-endian 16-bit word padded to 8
    // bytes, then the payload size and its CRC-32, 16 bytes in all.
    QByteArray blob = QByteArray("KVNT\x01\x00\x00\x00", 8);
    char word[4];
    qToLittleEndian(quint32(payload.size()), word);
    blob.append(word, 4);
    // The checksum is taken over the uncompressed payload exactly as given, so a damaged payload
    // still passes it and reaches the section parser.
    qToLittleEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()))), word);
    blob.append(word, 4);
    // compressBound gives the largest possible compressed size; the buffer is cut to the size
    // compress reports.
    QByteArray packed(qsizetype(compressBound(uLong(payload.size()))), Qt::Uninitialized);
    uLongf size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.constData()),
             uLong(payload.size()));
    packed.resize(qsizetype(size));
    return blob + packed;
}

}  // namespace

// The first save holds the HTML the test built, which need not be in the editor's form; after one
// editor load and save the bytes must stop changing. The final load and save skips the editor to
// show that the codec alone keeps the bytes too.
TEST(NoteDocument, SaveLoadSaveGivesIdenticalBytes) {
    const QByteArray first = SaveNoteDocument(richNote());
    const QByteArray second = loadAndSaveLikeTheEditor(first);
    const QByteArray third = loadAndSaveLikeTheEditor(second);
    EXPECT_EQ(second, third);
    auto loaded = LoadNoteDocument(third);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(SaveNoteDocument(*loaded), third);
    // PageNoFontName is never set here, so it comes from newNoteDocument or the codec and must
    // survive the trip.
    EXPECT_EQ(loaded->property(QStringLiteral("PageNoFontName")), QStringLiteral("Tahoma"));
    EXPECT_TRUE(loaded->layout.landscape);
    EXPECT_EQ(loaded->layout.background, QStringLiteral("#fafafa"));
}

// A body loaded in the background (into a document of a worker thread, then copied into the
// editor's) is the same document as one loaded in place: saving either gives the same HTML.
TEST(NoteDocument, BodyLoadedInTheBackgroundIsTheSameDocument) {
    NoteDocument note = richNote();
    NoteTextDocument rich;
    buildRichBody(rich);
    // A first paragraph with a format of its own, which a copy must carry over too.
    QTextCursor top(&rich);
    // The new empty block goes before the old first one; the cursor then goes back to it to give
    // it the title format and text.
    top.insertBlock();
    top.movePosition(QTextCursor::Start);
    QTextBlockFormat title;
    title.setAlignment(Qt::AlignHCenter);
    title.setTopMargin(12);
    top.setBlockFormat(title);
    top.insertText(QStringLiteral("Title"));
    QTextCursor end(&rich);
    end.movePosition(QTextCursor::End);
    // Each insertFragment appends a copy of the whole document as it stands at that call, so the
    // second copy repeats the first one too, making a body long enough to be cut many times.
    end.insertFragment(QTextDocumentFragment(&rich));
    end.insertFragment(QTextDocumentFragment(&rich));
    note.bodyHtml = storedHtmlOf(rich);
    const QByteArray blob = SaveNoteDocument(note);

    // The reference: the same blob loaded straight into a document on this thread.
    NoteTextDocument inPlace;
    loadHtmlInto(inPlace, LoadNoteDocument(blob)->bodyHtml, note.layout);

    // Whole, and cut into small pieces (the rich body three times over, so that there are
    // tables and lists at the cuts).
    for (const qsizetype pieceChars : {qsizetype(1) << 30, qsizetype(300)}) {
        SCOPED_TRACE(pieceChars);
        NoteDocumentLoader loader;
        // A piece size of 1 << 30 characters exceeds this body, so that run must give a single
        // piece, while 300 must give several, as checked after the wait.
        loader.setPieceSize(pieceChars);
        std::optional<QString> copied;
        std::size_t pieces = 0;
        // The callback gets the load result, the body as a list of documents and the node id. The
        // first piece must already belong to this thread, and copyLoadedBodyInto must replace the
        // text shown before without leaving an undo step.
        loader.start(7, blob, [&](LoadedNote& loaded) {
            ASSERT_TRUE(loaded.note.ok());
            ASSERT_FALSE(loaded.body.empty());
            EXPECT_EQ(loaded.nodeId, 7);
            EXPECT_EQ(loaded.body.front()->thread(), QThread::currentThread());
            pieces = loaded.body.size();
            NoteTextDocument editor;
            editor.setPlainText(QStringLiteral("text of the note shown before"));
            copyLoadedBodyInto(editor, loaded.body, loaded.note->layout);
            EXPECT_FALSE(editor.isUndoAvailable());
            copied = storedHtmlOf(editor);
        });
        // Loading runs in the background, so the loader is busy right after start; qWaitFor spins
        // the event loop, up to 20 seconds, until the callback has run.
        EXPECT_TRUE(loader.isBusy());
        ASSERT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, 20000));
        EXPECT_FALSE(loader.isBusy());
        EXPECT_EQ(pieces > 1, pieceChars == 300);
        EXPECT_EQ(*copied, storedHtmlOf(inPlace));
    }
}

// Only the newest load is handed over; a cancelled one never arrives.
TEST(NoteDocument, OnlyTheNewestBackgroundLoadArrives) {
    // Two loads are started before the event loop runs; starting the second must replace the
    // first.
    NoteDocument one = newNoteDocument({});
    one.bodyHtml = QStringLiteral("<p>one</p>");
    NoteDocument two = one;
    two.bodyHtml = QStringLiteral("<p>two</p>");
    QList<qint64> arrived;
    QString text;
    NoteDocumentLoader loader;
    const auto receive = [&](LoadedNote& loaded) {
        arrived << loaded.nodeId;
        text = loaded.body.empty() ? QString() : loaded.body.front()->toPlainText();
    };
    loader.start(1, SaveNoteDocument(one), receive);
    loader.start(2, SaveNoteDocument(two), receive);
    EXPECT_EQ(loader.busyNodeId(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loader.isBusy(); }, 20000));
    // Waiting for the pool and processing events once more flushes any late delivery, so the check
    // below also shows that load 1 never arrives afterwards.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, QList<qint64>{2});
    EXPECT_EQ(text, QStringLiteral("two"));

    loader.start(3, SaveNoteDocument(one), receive);
    // A cancelled load is never delivered, while a damaged blob is: it arrives with a failed
    // result and no body pieces.
    loader.cancel();
    loader.start(4, QByteArray("KVNT damaged"), [&](LoadedNote& loaded) {
        arrived << loaded.nodeId;
        EXPECT_FALSE(loaded.note.ok());
        EXPECT_TRUE(loaded.body.empty());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loader.isBusy(); }, 20000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, (QList<qint64>{2, 4}));
}

TEST(NoteDocument, EveryFeatureSurvivesTheRoundTrip) {
    // Two editor load-and-save passes come first, so the features are checked in the form the
    // editor keeps.
    const QByteArray blob = loadAndSaveLikeTheEditor(loadAndSaveLikeTheEditor(SaveNoteDocument(richNote())));
    auto note = LoadNoteDocument(blob);
    ASSERT_TRUE(note.ok());
    NoteTextDocument doc;
    loadHtmlInto(doc, note->bodyHtml, note->layout);

    // Flags are ORed over every fragment, so the check depends only on some fragment carrying each
    // attribute, not on how the runs are split.
    bool bold = false, italic = false, under = false, strike = false, over = false, sup = false, sub = false,
         caps = false, colour = false, size = false, anchor = false, link = false, picture = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            bold |= f.fontWeight() == QFont::Bold;
            italic |= f.fontItalic();
            // Anchor fragments are left out, so only the underline on the plain run counts.
            under |= f.fontUnderline() && !f.isAnchor();
            strike |= f.fontStrikeOut();
            over |= f.fontOverline();
            sup |= f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
            sub |= f.verticalAlignment() == QTextCharFormat::AlignSubScript;
            caps |= f.fontCapitalization() == QFont::AllUppercase;
            colour |= f.foreground().color() == QColor(0x12, 0x34, 0x56);
            size |= f.fontPointSize() == 14;
            anchor |= f.anchorNames().contains(QStringLiteral("here"));
            link |= f.anchorHref() == QStringLiteral("Node:\\12#here");
            // Name and width must both match, so a picture that lost its size still fails.
            picture |= f.isImageFormat() && f.toImageFormat().name() == QStringLiteral("Attach:\\7.png") &&
                       f.toImageFormat().width() == 40;
        }
    }
    EXPECT_TRUE(bold && italic && under && strike && over);
    EXPECT_TRUE(sup && sub && caps && colour && size);
    EXPECT_TRUE(anchor) << "anchor names are lost";
    EXPECT_TRUE(link) << "link targets are lost";
    EXPECT_TRUE(picture) << "picture names are lost";

    bool centred = false, justifiedRtl = false, pageBreak = false, spacing = false, fill = false, disc = false,
         roman = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // Paragraphs are found by their text, which the round trip keeps.
        if (b.text() == QStringLiteral("centred paragraph")) {
            centred = f.alignment() == Qt::AlignHCenter && f.leftMargin() == 30 && f.textIndent() == 15;
            spacing = f.lineHeight() == 150 && f.topMargin() == 6 && f.bottomMargin() == 4;
            fill = f.background().color() == QColor(0xEE, 0xEE, 0xFF);
        }
        if (b.text().startsWith(QStringLiteral("right to left"))) {
            justifiedRtl = f.alignment() == Qt::AlignJustify && f.layoutDirection() == Qt::RightToLeft;
            // The policy is a set of flags; only the always-before bit is required.
            pageBreak = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        }
        if (b.textList()) {
            disc |= b.textList()->format().style() == QTextListFormat::ListDisc;
            roman |= b.textList()->format().style() == QTextListFormat::ListUpperRoman;
        }
    }
    EXPECT_TRUE(centred && spacing && fill);
    EXPECT_TRUE(justifiedRtl && pageBreak);
    EXPECT_TRUE(disc && roman);
    // Left-to-right text stays left-to-right after a right-to-left paragraph.
    EXPECT_NE(doc.lastBlock().blockFormat().layoutDirection(), Qt::RightToLeft);

    QTextTable* table = nullptr;
    // Keeps the first child frame that is a table; the loop has no early exit.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1).format().background().color(), QColor(0xAA, 0xCC, 0xEE));
}

// A note saved by the first version of the format (zlib), as the program of that time stored it.
const QByteArray kVersionOneBlob = QByteArray::fromHex(
    "4B564E540100000092080000DE34992A789CC555DD6ED33014EE15177D0A136E973A0D13436952695D3B86B4B5D5E8868676"
    "E3264E63D5B183E3281B8807E03579113876B3D0B221267E442E929CCFE7E47CE7F3F1C9FC7C36FFDAE9742E19ADCF644223"
    "AFFB4ECADCBEFADD3959D163A972A2A3036B4CE5252BD992D3C8ED37C03153A58E5A4BC97C5AE54BAA5AE8E490B39568CDCB"
    "5DF3580A3D25398D16249339D942DFB00F347AB90DE85B4E4792275BC9EFE0D79A701603FB1FF00B9150C599A0F797DE68C5"
    "D6745669B374F86AF21964D829F89488A48C496162CF885A31714A531DF977D64216DF8D73B6CAB6D646526B991BFB423023"
    "CF88C4EB95929548A2EE98A6A4E2BA2D7D1BB0557BDDD16C7CF5E549A7133E1DCF8E1657F3093A599C9DA2F9C5E8F4F51172"
    "5C8CDF3E3FC278BC186F16F67B1EC693A9839C4CEB22C0B8AEEB5EFDBC27D50A2FCEF1F9E4C8CD74CEF73D5C42D9B1EE253A"
    "7186DDD080C330A324198639D5040943C8790F3E99A637DA413190A242474EDF41B8718A33A24A0A58A553F7A5C54B2329D2"
    "B7A0966302715C9690A0D8439CA18FA8CE98A66E59909806A850D4AD152906E8533753B09A51A35E80FAC5CD002DA5823D73"
    "6B96E82C409E71E2AC578938A3F19A26419013B5A626ACA11620E7DA7FD1F79CC6F5578EBE750CB1A53C0CF1A6FAA54C6E91"
    "852207A510E0A62467FC36186CAC7AC371DFF31AC0FA06C2740B1F582DFD363EB74DE06A5904FD17A6A80658DAB608FAFE16"
    "C6A1A9026F0B50369145DCF7DA5D7219AF5D068D0C154072A36E6B829303E21744EC722FA18D821B97C317E96E0107508033"
    "BCA4AA64522029280801E146071F8A281EACC1FFE735CC3961620F3D50CA0EEF251CFF86F083CE9B4D61761A80FBE6A50940"
    "709E1141214199A269E44C61C805D77DFF594615FD5145CB30A1B15444835001AAEE26C900DA894B153CF3E04A53C802E8BA"
    "55910C7B212E40C98ADF7D6C4B49E4DD577207B34AA2FB52A2564BCECA563BD4B79D0747EC91BB762FD51F6D5A6A667F8839"
    "FB298707CAFDCB8D53C21E89C4920871C5818926F0836AC6881D5B8FE3F54869602252CECD2463621539FEC62E489258DB33"
    "FBA195B9253F3B4EBF9FFC919A10D38121B60CFE238D654B036ECADCCCCEC0D3CC5A3370CCCFE7647238863F6FE778365B98"
    "E737EBB8E1CF");

TEST(NoteDocument, BlobsOfVersionOneLoadForever) {
    // The stored blob must really carry version 1 in its header, or the test would only check the
    // current format.
    ASSERT_EQ(qFromLittleEndian<quint16>(kVersionOneBlob.constData() + 4), 1);
    auto old = LoadNoteDocument(kVersionOneBlob);
    ASSERT_TRUE(old.ok()) << qPrintable(old.error().message);
    // The plain text and the link target show that the old body's content and its link are read,
    // not only that loading succeeds.
    EXPECT_TRUE(NoteBodyText(kVersionOneBlob, false)
                    .valueOr({})
                    .startsWith(QStringLiteral("Version one\nPlain, bold, italic and a link.\nfirst\nsecond\n")));
    EXPECT_TRUE(old->bodyHtml.contains(QStringLiteral("href=\"Node:\\12#here\"")));
    EXPECT_EQ(old->property(QStringLiteral("PageNoFontName")), QStringLiteral("Tahoma"));
    // Saved again it takes the current version and loads to the same document.
    const QByteArray resaved = SaveNoteDocument(*old);
    EXPECT_EQ(qFromLittleEndian<quint16>(resaved.constData() + 4), kNoteVersionCurrent);
    auto again = LoadNoteDocument(resaved);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *old);
    // A version-one blob built around the current payload loads the same way.
    EXPECT_EQ(LoadNoteDocument(blobAround(payloadOf(resaved))).valueOr({}), *old);
}

TEST(NoteDocument, DamagedBlobsAreRefused) {
    const QByteArray good = SaveNoteDocument(richNote());
    QByteArray flipped = good;
    // Flips one bit of the middle byte, which lies past the 16-byte header, inside the compressed
    // payload.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x40);
    QByteArray badVersion = good;
    // An unknown value in the 16-bit version word.
    badVersion[4] = 9;
    QByteArray hugeSize = good;
    // Byte 11 is the top byte of the little-endian size word at offset 8; 0x7F there claims a
    // payload of at least 0x7F000000 bytes.
    hugeSize[11] = char(0x7F);
    const struct {
        const char* name;
        QByteArray blob;
    } cases[] = {
        {"not ours", QByteArray("{\\rtf1 hello}")},
        {"header only", good.left(16)},
        {"truncated", good.left(good.size() - 7)},
        {"trailing junk", good + "junk"},
        {"flipped byte", flipped},
        {"unknown version", badVersion},
        {"absurd size", hugeSize},
    };
    // Every case must fail with kv::Damaged specifically, not just any error; the guard reads
    // error() only from a failed result.
    for (const auto& c : cases) {
        auto loaded = LoadNoteDocument(c.blob);
        EXPECT_FALSE(loaded.ok()) << c.name;
        if (!loaded.ok()) {
            EXPECT_EQ(loaded.error().code, kv::Damaged) << c.name;
        }
    }
}

// Setting ZoomPercent twice keeps one entry in its first position with the last value, and the
// newline in a value is saved as a space, so each property stays on one line.
TEST(NoteDocument, PropertiesStayOneLineInTheirOrder) {
    NoteDocument note;
    note.setProperty(QStringLiteral("ZoomPercent"), QStringLiteral("150"));
    note.setProperty(QStringLiteral("Odd"), QStringLiteral("two\nlines"));
    note.setProperty(QStringLiteral("ZoomPercent"), QStringLiteral("75"));
    auto loaded = LoadNoteDocument(SaveNoteDocument(note));
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->properties.size(), 2);
    EXPECT_EQ(loaded->properties[0].first, QStringLiteral("ZoomPercent"));
    EXPECT_EQ(loaded->property(QStringLiteral("ZoomPercent")), QStringLiteral("75"));
    EXPECT_EQ(loaded->property(QStringLiteral("Odd")), QStringLiteral("two lines"));
}

// Random mutations of valid blobs (bit flips, cut ends, spliced bytes, rewritten headers, and
// payloads rebuilt with valid checksums around damaged sections): the loader answers with a
// document or an error, never crashes or hangs.
TEST(NoteDocument, FuzzedBlobsNeverCrashTheLoader) {
    // A fixed seed makes every round repeat the same way, so a failure can be replayed.
    QRandomGenerator rng(20261214);
    const QByteArray seed = SaveNoteDocument(richNote());
    const QByteArray seedPayload = payloadOf(seed);
    ASSERT_EQ(blobAround(seedPayload).size() > 16, true);
    // The untouched payload wrapped by blobAround must load, so failures in odd rounds come from
    // the edits, not from the wrapper.
    ASSERT_TRUE(LoadNoteDocument(blobAround(seedPayload)).ok());
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds damage the payload behind a valid checksum, even rounds the blob itself.
        const bool insidePayload = round % 2 == 1;
        QByteArray blob = insidePayload ? seedPayload : seed;
        // One to six edits per round, each at a position bounded by the current size, or 0 for an
        // empty blob.
        const int edits = 1 + int(rng.bounded(6));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(quint32(qMax<qsizetype>(1, blob.size()))));
            // The five edits: flip one bit, cut the end at the position, insert 1 to 16 copies of
            // one random byte, overwrite one of the first 16 bytes (the header in a whole blob),
            // or remove up to 31 bytes.
            switch (rng.bounded(5)) {
                case 0:
                    if (!blob.isEmpty())
                        blob[at] = char(blob[at] ^ (1 << rng.bounded(8)));
                    break;
                case 1:
                    blob.truncate(at);
                    break;
                case 2:
                    blob.insert(at, QByteArray(int(rng.bounded(16)) + 1, char(rng.bounded(256))));
                    break;
                case 3:
                    if (blob.size() >= 16)
                        blob[int(rng.bounded(16))] = char(rng.bounded(256));
                    break;
                default:
                    blob.remove(at, int(rng.bounded(32)));
                    break;
            }
        }
        // Damaged payloads get a fresh header and checksum, so the parser behind the checksum sees
        // them.
        if (insidePayload)
            blob = blobAround(blob);
        auto note = LoadNoteDocument(blob);
        if (note.ok()) {
            // Only whole-blob rounds are counted; loads through blobAround say nothing about the
            // checksum.
            loaded += insidePayload ? 0 : 1;
            NoteTextDocument doc;
            // A document that loads must also give HTML that a text document can take.
            loadHtmlInto(doc, note->bodyHtml, note->layout);
        }
    }
    // Outside the payload the checksum lets almost nothing through.
    EXPECT_LT(loaded, 150);
}
