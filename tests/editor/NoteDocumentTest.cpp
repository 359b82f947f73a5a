// The stored note format: identical bytes on save-load-save, every editing feature surviving the
// round trip through the editor's document, damaged blobs refused, and a fuzzed loader.

#include "editor/NoteBody.h"
#include "editor/NoteDocument.h"
#include "editor/NoteTextDocument.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace kv::editor;

namespace {

// A body with every feature the editor offers, built the way the editing commands build it.
void buildRichBody(QTextDocument& doc)
{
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
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorNames({QStringLiteral("here")});
    c.insertText(QStringLiteral("anchored"), anchor);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("Node:\\12#here"));
    c.insertText(QStringLiteral(" link"), link);
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    QTextImageFormat image;
    image.setName(QStringLiteral("Attach:\\7.png"));
    image.setWidth(40);
    image.setHeight(30);
    c.insertImage(image);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(30);
    centred.setRightMargin(10);
    centred.setTextIndent(15);
    centred.setTopMargin(6);
    centred.setBottomMargin(4);
    centred.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    centred.setBackground(QColor(0xEE, 0xEE, 0xFF));
    c.insertBlock(centred, QTextCharFormat());
    c.insertText(QStringLiteral("centred paragraph"));
    QTextBlockFormat rtl;
    rtl.setAlignment(Qt::AlignJustify);
    rtl.setLayoutDirection(Qt::RightToLeft);
    rtl.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(rtl, QTextCharFormat());
    c.insertText(QStringLiteral("right to left after a page break"));

    QTextBlockFormat plain;
    c.insertBlock(plain, QTextCharFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("bullet"));
    c.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListUpperRoman);
    c.createList(numbers);
    c.insertText(QStringLiteral("numbered"));

    c.insertBlock(plain, QTextCharFormat());
    c.setBlockFormat(plain);
    if (QTextList* list = c.currentList())
        list->remove(c.block());
    QTextTableFormat tf;
    tf.setBorder(1);
    QTextTable* table = c.insertTable(3, 3, tf);
    table->mergeCells(0, 0, 1, 2);
    QTextTableCellFormat cellFormat;
    cellFormat.setBackground(QColor(0xAA, 0xCC, 0xEE));
    table->cellAt(1, 1).setFormat(cellFormat);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("merged"));
    table->cellAt(2, 2).firstCursorPosition().insertText(QStringLiteral("corner"));
}

NoteDocument richNote()
{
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
QByteArray loadAndSaveLikeTheEditor(const QByteArray& blob)
{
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
QByteArray payloadOf(const QByteArray& blob)
{
    QByteArray out(qFromLittleEndian<quint32>(blob.constData() + 8), Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(blob.constData() + 16),
               uLong(blob.size() - 16));
    return out;
}

QByteArray blobAround(const QByteArray& payload)
{
    QByteArray blob = QByteArray("KVNT\x01\x00\x00\x00", 8);
    char word[4];
    qToLittleEndian(quint32(payload.size()), word);
    blob.append(word, 4);
    qToLittleEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()))), word);
    blob.append(word, 4);
    QByteArray packed(qsizetype(compressBound(uLong(payload.size()))), Qt::Uninitialized);
    uLongf size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.constData()),
             uLong(payload.size()));
    packed.resize(qsizetype(size));
    return blob + packed;
}

}  // namespace

TEST(NoteDocument, SaveLoadSaveGivesIdenticalBytes)
{
    const QByteArray first = SaveNoteDocument(richNote());
    const QByteArray second = loadAndSaveLikeTheEditor(first);
    const QByteArray third = loadAndSaveLikeTheEditor(second);
    EXPECT_EQ(second, third);
    auto loaded = LoadNoteDocument(third);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(SaveNoteDocument(*loaded), third);
    EXPECT_EQ(loaded->property(QStringLiteral("PageNoFontName")), QStringLiteral("Tahoma"));
    EXPECT_TRUE(loaded->layout.landscape);
    EXPECT_EQ(loaded->layout.background, QStringLiteral("#fafafa"));
}

TEST(NoteDocument, EveryFeatureSurvivesTheRoundTrip)
{
    const QByteArray blob = loadAndSaveLikeTheEditor(loadAndSaveLikeTheEditor(SaveNoteDocument(richNote())));
    auto note = LoadNoteDocument(blob);
    ASSERT_TRUE(note.ok());
    NoteTextDocument doc;
    loadHtmlInto(doc, note->bodyHtml, note->layout);

    bool bold = false, italic = false, under = false, strike = false, over = false, sup = false, sub = false,
         caps = false, colour = false, size = false, anchor = false, link = false, picture = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            bold |= f.fontWeight() == QFont::Bold;
            italic |= f.fontItalic();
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
        if (b.text() == QStringLiteral("centred paragraph")) {
            centred = f.alignment() == Qt::AlignHCenter && f.leftMargin() == 30 && f.textIndent() == 15;
            spacing = f.lineHeight() == 150 && f.topMargin() == 6 && f.bottomMargin() == 4;
            fill = f.background().color() == QColor(0xEE, 0xEE, 0xFF);
        }
        if (b.text().startsWith(QStringLiteral("right to left"))) {
            justifiedRtl = f.alignment() == Qt::AlignJustify && f.layoutDirection() == Qt::RightToLeft;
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
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1).format().background().color(), QColor(0xAA, 0xCC, 0xEE));
}

TEST(NoteDocument, DamagedBlobsAreRefused)
{
    const QByteArray good = SaveNoteDocument(richNote());
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x40);
    QByteArray badVersion = good;
    badVersion[4] = 9;
    QByteArray hugeSize = good;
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
    for (const auto& c : cases) {
        auto loaded = LoadNoteDocument(c.blob);
        EXPECT_FALSE(loaded.ok()) << c.name;
        if (!loaded.ok()) {
            EXPECT_EQ(loaded.error().code, kv::Damaged) << c.name;
        }
    }
}

TEST(NoteDocument, PropertiesStayOneLineInTheirOrder)
{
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
TEST(NoteDocument, FuzzedBlobsNeverCrashTheLoader)
{
    QRandomGenerator rng(20261214);
    const QByteArray seed = SaveNoteDocument(richNote());
    const QByteArray seedPayload = payloadOf(seed);
    ASSERT_EQ(blobAround(seedPayload).size() > 16, true);
    ASSERT_TRUE(LoadNoteDocument(blobAround(seedPayload)).ok());
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds damage the payload behind a valid checksum, even rounds the blob itself.
        const bool insidePayload = round % 2 == 1;
        QByteArray blob = insidePayload ? seedPayload : seed;
        const int edits = 1 + int(rng.bounded(6));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(quint32(qMax<qsizetype>(1, blob.size()))));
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
        if (insidePayload)
            blob = blobAround(blob);
        auto note = LoadNoteDocument(blob);
        if (note.ok()) {
            loaded += insidePayload ? 0 : 1;
            NoteTextDocument doc;
            loadHtmlInto(doc, note->bodyHtml, note->layout);
        }
    }
    // Outside the payload the checksum lets almost nothing through.
    EXPECT_LT(loaded, 150);
}
