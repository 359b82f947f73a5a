// The PDF export on a small tree, checked with qpdf and pdftotext: the outline mirrors the tree,
// every note starts on the page its entry opens, page numbers follow the note's properties,
// links to exported notes jump, attachments are embedded, encryption follows the password rules,
// cancel keeps what was written; and the one-note writer and kvrtool export-pdf.

#include "PdfChecks.h"

#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "editor/layout/PageFormats.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "exchange/NotePdf.h"
#include "exchange/PdfExport.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "support/Kvrtool.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kv;
using namespace kv::exchange;

namespace {

// Finds the index of the Letter page format by its name, since the PageFormat property stores an
// index; -1 when no format is named Letter.
int letterFormat() {
    for (int i = 0; i < editor::kPageFormatCount; ++i)
        if (editor::PageFormatName(i) == QLatin1String("Letter"))
            return i;
    return -1;
}

// What a page's annotations lead to.
struct Annotation {
    std::string subtype;
    int destPage = -1;  // 0-based page of a /Dest, -1: none
    std::string uri;
    std::string file;  // a file attachment's name
};

// Reads the file with the qpdf library and returns, for each page in order, each annotation's
// subtype, the page its /Dest points to, a link's URI and a file attachment's /UF name; a page
// without /Annots gives an empty list.
std::vector<std::vector<Annotation>> annotationsOf(const QString& path) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    std::vector<std::vector<Annotation>> all;
    for (auto& page : pages) {
        std::vector<Annotation> list;
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        // The isArray test in the loop condition also covers pages with no /Annots key, whose
        // handle is null.
        for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle a = annots.getArrayItem(i);
            Annotation item{a.getKey("/Subtype").getName()};
            if (a.getKey("/Dest").isArray()) {
                // A /Dest array's first item is the target page object; matching its object and
                // generation numbers against every page turns it into a 0-based index, and a
                // target that is not among the pages leaves -1.
                const QPDFObjGen target = a.getKey("/Dest").getArrayItem(0).getObjGen();
                for (size_t p = 0; p < pages.size(); ++p)
                    if (pages[p].getObjectHandle().getObjGen() == target)
                        item.destPage = int(p);
            }
            if (a.getKey("/A").isDictionary() && a.getKey("/A").getKey("/URI").isString())
                item.uri = a.getKey("/A").getKey("/URI").getUTF8Value();
            if (a.getKey("/FS").isDictionary())
                item.file = a.getKey("/FS").getKey("/UF").getUTF8Value();
            list.push_back(item);
        }
        all.push_back(list);
    }
    return all;
}

// Top-level outline entries as qpdf --json reports them; an unreadable or still-locked file gives
// an empty array, because qpdfJson then returns an empty object.
QJsonArray outlineOf(const QString& pdf) {
    return test::qpdfJson(pdf, QStringLiteral("outlines")).value(QStringLiteral("outlines")).toArray();
}

// Cancels once the export has reached `limit` notes.
class CancelAfter : public Progress {
public:
    explicit CancelAfter(qint64 limit) : m_limit(limit) {}
    // Once any position reaches the limit the flag stays set, even if a lower position follows;
    // CancelAfter(1) cancels at the first position of 1 or more.
    void setPosition(qint64 position) override { m_cancelled = m_cancelled || position >= m_limit; }
    bool isCancelled() const override { return m_cancelled; }

private:
    qint64 m_limit;
    bool m_cancelled = false;
};

class PdfExport : public ::testing::Test {
protected:
    // Builds root with Folder A (Note One, Note Two), an empty Folder B and Note Out, and gives
    // Note One two attachments. Note One is written with three pages and the others with one each,
    // counts that the later tests rely on.
    void SetUp() override {
        if (!test::haveProgram("qpdf") || !test::haveProgram("pdftotext"))
            GTEST_SKIP() << "qpdf and pdftotext are needed to read the PDFs back";
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        path = dir.file(QStringLiteral("tree.kvr"));
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
        NodeStore nodes(kb);
        folderA = add(nodes, RootNodeId, NodeKind::Folder, "Folder A");
        noteOne = add(nodes, folderA, NodeKind::Document, "Note One");
        noteTwo = add(nodes, folderA, NodeKind::Document, "Note Two");
        folderB = add(nodes, RootNodeId, NodeKind::Folder, "Folder B");
        noteOut = add(nodes, RootNodeId, NodeKind::Document, "Note Out");

        AttachStore store(kb);
        QFile text(dir.file(QStringLiteral("notes.txt")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("attached text");
        text.close();
        // Parent 0 puts notes.txt at Note One's top attachment level, while blue.png goes into the
        // sub folder made next.
        auto first = store.AttachFile(noteOne, 0, text.fileName());
        auto sub = store.CreateAttachFolder(noteOne, 0, QStringLiteral("sub"), 0);
        ASSERT_TRUE(first.ok() && sub.ok());
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(dir.file(QStringLiteral("blue.png"))));
        auto second = store.AttachFile(noteOne, *sub, dir.file(QStringLiteral("blue.png")));
        ASSERT_TRUE(second.ok());
        attachText = *first;
        attachPicture = *second;

        // Three pages by explicit breaks; links to a note inside and one outside Folder A and to
        // an attachment.
        write(noteOne,
              QStringLiteral("<p>MARKER_ONE <a href=\"Node:\\%1\">to two</a> <a href=\"Node:\\%2\">to out</a> "
                             "<a href=\"Attach:\\%3.txt\">the text</a> <a href=\"https://example.org/\">web</a>"
                             "</p><p style=\"page-break-before:always\">second</p>"
                             "<p style=\"page-break-before:always\">third</p>")
                  .arg(noteTwo)
                  .arg(noteOut)
                  .arg(attachText));
        // Note Two uses Letter, which the width and thumbnail checks tell apart from the A4 of the
        // other notes.
        write(noteTwo, QStringLiteral("<p>MARKER_TWO</p>"),
              {{QStringLiteral("PageFormat"), QString::number(letterFormat())}});
        // Note Out's page numbering starts at 4321, and that number must appear on its page.
        write(noteOut, QStringLiteral("<p>MARKER_OUT</p>"),
              {{QStringLiteral("PageNoFromNumber"), QStringLiteral("4321")}});
        out = dir.file(QStringLiteral("out.pdf"));
        // The document information in the order title, author, subject, keywords, producer, as the
        // /Info checks read it back.
        options.info = {QStringLiteral("Book"), QStringLiteral("Ann"), QStringLiteral("Subj"), QStringLiteral("k1"),
                        QStringLiteral("Kelvora")};
    }

    void TearDown() override { settings::setStoreFile({}); }

    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed insert returns -1 and later checks fail instead of crashing.
    static qint64 add(NodeStore& nodes, qint64 parent, NodeKind kind, const char* name) {
        auto node = nodes.InsertNode(parent, Placement::LastChild, kind, QLatin1String(name), 0);
        EXPECT_TRUE(node.ok());
        return node ? node->id : -1;
    }

    // An ASSERT failure here ends only this helper, not the calling test.
    void write(qint64 id, const QString& body, const QList<QPair<QString, QString>>& properties = {}) {
        editor::NoteDocument note;
        note.bodyHtml = body;
        for (const auto& [name, value] : properties)
            note.setProperty(name, value);
        ASSERT_TRUE(editor::WriteNoteText(kb, id, editor::SaveNoteDocument(note)).ok());
    }

    // Exports the given ids to out with the fixture's options; without a progress argument it
    // reports to noProgress().
    Result<PdfExportReport> run(const QList<qint64>& ids, Progress& progress = noProgress()) {
        return exportPdf(kb, ids, out, options, progress);
    }

    test::TempDir dir;
    QString path, out;
    KnowledgeBase kb;
    qint64 folderA = 0, noteOne = 0, noteTwo = 0, folderB = 0, noteOut = 0;
    qint64 attachText = 0, attachPicture = 0;
    PdfExportOptions options;
};

TEST_F(PdfExport, WholeTreeGivesOutlineInTreeOrderWithEachNoteOnItsFirstPage) {
    auto report = run({RootNodeId});
    ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
    // Exporting root writes the three notes: 3 + 1 + 1 = 5 pages.
    EXPECT_EQ(report->notes, 3);
    EXPECT_EQ(report->pages, 5);
    EXPECT_FALSE(report->cancelled);
    ASSERT_TRUE(test::qpdfChecks(out));

    // One entry named with the title holds the tree; a folder opens its first note's page, an
    // empty folder nothing.
    const QJsonArray top = outlineOf(out);
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0][QStringLiteral("title")].toString(), QStringLiteral("Book"));
    const QJsonArray kids = top[0][QStringLiteral("kids")].toArray();
    // Folder A, Folder B and Note Out, in the order they were inserted under root.
    ASSERT_EQ(kids.size(), 3);
    struct Expected {
        QString title;
        int page;  // 1-based, 0: none
    };
    const Expected expected[] = {
        {QStringLiteral("Folder A"), 1}, {QStringLiteral("Folder B"), 0}, {QStringLiteral("Note Out"), 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kids[i][QStringLiteral("title")].toString(), expected[i].title);
        EXPECT_EQ(kids[i][QStringLiteral("destpageposfrom1")].toInt(), expected[i].page) << i;
    }
    const QJsonArray inA = kids[0][QStringLiteral("kids")].toArray();
    ASSERT_EQ(inA.size(), 2);
    EXPECT_EQ(inA[0][QStringLiteral("title")].toString(), QStringLiteral("Note One"));
    EXPECT_EQ(inA[0][QStringLiteral("destpageposfrom1")].toInt(), 1);
    EXPECT_EQ(inA[1][QStringLiteral("title")].toString(), QStringLiteral("Note Two"));
    // Note Two follows Note One's three pages, so it starts on page 4.
    EXPECT_EQ(inA[1][QStringLiteral("destpageposfrom1")].toInt(), 4);

    // The markers are text on their notes' first pages; numbering starts where the note says.
    EXPECT_TRUE(test::pageText(out, 1).contains(QStringLiteral("MARKER_ONE")));
    // Page 2 holds only Note One's second paragraph, so no marker appears there.
    EXPECT_FALSE(test::pageText(out, 2).contains(QStringLiteral("MARKER")));
    EXPECT_TRUE(test::pageText(out, 4).contains(QStringLiteral("MARKER_TWO")));
    const QString last = test::pageText(out, 5);
    EXPECT_TRUE(last.contains(QStringLiteral("MARKER_OUT")));
    EXPECT_TRUE(last.contains(QStringLiteral("4321")));

    // Each note keeps its page format; the document information is the dialog's.
    QPDF pdf;
    pdf.processFile(QFile::encodeName(out).constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    // Item 2 of the media box is its right edge in points, which is the page width when the box
    // starts at 0.
    const auto width = [&](int i) { return pages[size_t(i)].getMediaBox().getArrayItem(2).getNumericValue(); };
    EXPECT_NEAR(width(0), 595.3, 1.0);  // A4
    EXPECT_NEAR(width(3), 612.0, 1.0);  // Letter
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Book");
    EXPECT_EQ(info.getKey("/Author").getUTF8Value(), "Ann");
    EXPECT_EQ(info.getKey("/Subject").getUTF8Value(), "Subj");
    EXPECT_EQ(info.getKey("/Keywords").getUTF8Value(), "k1");
    EXPECT_EQ(info.getKey("/Producer").getUTF8Value(), "Kelvora");
}

TEST_F(PdfExport, LinksJumpToExportedNotesAndAttachmentsAreEmbeddedWhenAsked) {
    for (const bool withFiles : {false, true}) {
        SCOPED_TRACE(withFiles);
        options.includeAttachments = withFiles;
        // Note One is listed under its folder too: it is written once.
        auto report = run({folderA, noteOne});
        ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
        // Note One's three pages plus Note Two's one.
        EXPECT_EQ(report->pages, 4);
        // Both of Note One's attachments count, including blue.png from the sub folder.
        EXPECT_EQ(report->files, withFiles ? 2 : 0);
        ASSERT_TRUE(test::qpdfChecks(out));
        ASSERT_EQ(outlineOf(out).size(), 1);  // Folder A

        const QJsonObject files =
            test::qpdfJson(out, QStringLiteral("attachments")).value(QStringLiteral("attachments")).toObject();
        // QJsonObject keys come back sorted, which is why blue.png is listed before notes.txt.
        EXPECT_EQ(files.keys(),
                  withFiles ? QStringList({QStringLiteral("blue.png"), QStringLiteral("notes.txt")}) : QStringList());

        const auto annots = annotationsOf(out);
        // One list per page; only the first page, Note One's opening page, carries links.
        ASSERT_EQ(annots.size(), 4u);
        std::vector<std::string> kinds;
        for (const Annotation& a : annots[0]) {
            kinds.push_back(a.subtype);
            // A link without a URI is the jump to Note Two, which is page 3 counted from 0 because
            // Note One fills pages 0 to 2.
            if (a.subtype == "/Link" && a.uri.empty())
                EXPECT_EQ(a.destPage, 3);  // Note Two's first page
            if (a.subtype == "/Link" && !a.uri.empty())
                EXPECT_EQ(a.uri, "https://example.org/");
            if (a.subtype == "/FileAttachment")
                EXPECT_EQ(a.file, "notes.txt");
        }
        // The link to Note Out, which is not in the file, is plain text.
        std::sort(kinds.begin(), kinds.end());
        // The attachment link becomes a /FileAttachment only when files are embedded; otherwise it
        // gives no annotation, leaving the note link and the web link.
        const std::vector<std::string> expected = withFiles
                                                      ? std::vector<std::string>{"/FileAttachment", "/Link", "/Link"}
                                                      : std::vector<std::string>{"/Link", "/Link"};
        EXPECT_EQ(kinds, expected);
    }
}

TEST_F(PdfExport, PasswordsEncryptWithAes256AndTheOwnerPasswordTakesTheRightsAway) {
    struct Case {
        const char* user;
        const char* owner;
        bool rights;
    } cases[] = {{"", "boss", false}, {"reader", "", true}, {"reader", "boss", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.owner);
        options.userPassword = QLatin1String(c.user);
        options.ownerPassword = QLatin1String(c.owner);
        ASSERT_TRUE(run({noteTwo}).ok());
        const QString open = QLatin1String(c.user);
        // With a user password the file must refuse to open without it; with an owner password
        // only, open is empty and the file opens as it is.
        if (!open.isEmpty())
            EXPECT_FALSE(test::qpdfChecks(out)) << "opens without the user password";
        ASSERT_TRUE(test::qpdfChecks(out, open));
        const QJsonObject encrypt =
            test::qpdfJson(out, QStringLiteral("encrypt"), open).value(QStringLiteral("encrypt")).toObject();
        EXPECT_TRUE(encrypt[QStringLiteral("encrypted")].toBool());
        const QJsonObject parameters = encrypt[QStringLiteral("parameters")].toObject();
        // Revision 6 with AESv3 at 256 bits.
        EXPECT_EQ(parameters[QStringLiteral("R")].toInt(), 6);
        EXPECT_EQ(parameters[QStringLiteral("method")].toString(), QStringLiteral("AESv3"));
        EXPECT_EQ(parameters[QStringLiteral("bits")].toInt(), 256);
        const QJsonObject can = encrypt[QStringLiteral("capabilities")].toObject();
        for (const char* right : {"printhigh", "extract", "modify", "modifyforms"})
            EXPECT_EQ(can[QLatin1String(right)].toBool(), c.rights) << right;
        EXPECT_TRUE(test::pageText(out, 1, open).contains(QStringLiteral("MARKER_TWO")));
    }
}

TEST_F(PdfExport, PdfAWritesMatchingMetadataAndOutputIntentWithoutEncryptionOrFiles) {
    options.pdfA = true;
    // A user password and attachments are both set to show that PDF/A overrides them.
    options.userPassword = QStringLiteral("ignored");
    options.includeAttachments = true;
    auto report = run({noteOne});
    ASSERT_TRUE(report.ok());
    // The attachments were asked for, yet none are counted.
    EXPECT_EQ(report->files, 0);
    ASSERT_TRUE(test::qpdfChecks(out));  // opens without a password
    EXPECT_FALSE(test::qpdfJson(out, QStringLiteral("encrypt"))
                     .value(QStringLiteral("encrypt"))
                     .toObject()[QStringLiteral("encrypted")]
                     .toBool());

    QPDF pdf;
    pdf.processFile(QFile::encodeName(out).constData());
    QPDFObjectHandle root = pdf.getRoot();
    ASSERT_TRUE(root.getKey("/Metadata").isStream());
    const auto xmp = root.getKey("/Metadata").getStreamData();
    const QByteArray metadata(reinterpret_cast<const char*>(xmp->getBuffer()), qsizetype(xmp->getSize()));
    // The XMP packet declares PDF/A-2 level B and repeats the title and author from options.info.
    EXPECT_TRUE(metadata.contains("<pdfaid:part>2</pdfaid:part>"));
    EXPECT_TRUE(metadata.contains("<pdfaid:conformance>B</pdfaid:conformance>"));
    EXPECT_TRUE(metadata.contains(">Book</rdf:li>"));
    EXPECT_TRUE(metadata.contains("<rdf:li>Ann</rdf:li>"));
    ASSERT_TRUE(root.getKey("/OutputIntents").isArray());
    // GTS_PDFA1 is the output intent subtype that PDF/A files use for every part.
    EXPECT_EQ(root.getKey("/OutputIntents").getArrayItem(0).getKey("/S").getName(), "/GTS_PDFA1");
    // There is no embedded files name tree, matching the zero files reported.
    EXPECT_FALSE(root.getKey("/Names").isDictionary() && root.getKey("/Names").hasKey("/EmbeddedFiles"));
}

TEST_F(PdfExport, ThumbnailsGiveEveryPageAPictureOfItsPaper) {
    options.thumbnails = true;
    // Note One and Note Two give four pages in all.
    ASSERT_TRUE(run({noteOne, noteTwo}).ok());
    ASSERT_TRUE(test::qpdfChecks(out));
    QPDF pdf;
    pdf.processFile(QFile::encodeName(out).constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 4u);
    // Thumbnails are 96 pixels wide, with the height scaled to the paper: 96 × 842 / 595.3 ≈ 136
    // for A4 and 96 × 792 / 612 ≈ 124 for Letter.
    const int heights[] = {136, 136, 136, 124};  // A4 three times, then Letter
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        QPDFObjectHandle thumb = pages[i].getObjectHandle().getKey("/Thumb");
        ASSERT_TRUE(thumb.isStream());
        EXPECT_EQ(thumb.getDict().getKey("/Width").getIntValue(), 96);
        EXPECT_EQ(thumb.getDict().getKey("/Height").getIntValue(), heights[i]);
        const auto pixels = thumb.getStreamData();
        // Three bytes per pixel: 96 × height × 3.
        ASSERT_EQ(pixels->getSize(), size_t(96 * heights[i] * 3));
        // The paper's edge is white and the first line of text is drawn below the margin.
        const unsigned char* data = pixels->getBuffer();
        // A band of rows counts as inked when any byte in it is below 200.
        const auto inked = [](const unsigned char* from, int rows) {
            return std::any_of(from, from + 96 * rows * 3, [](unsigned char c) { return c < 200; });
        };
        EXPECT_FALSE(inked(data, 4));
        // The top four rows must be blank, and the next twenty rows must hold ink.
        EXPECT_TRUE(inked(data + 96 * 4 * 3, 20));
    }
}

TEST_F(PdfExport, CancelKeepsThePagesWrittenSoFarAndFailedNotesAreReported) {
    // Cancelling at position 1 stops after Note One and its three pages; the result is still ok
    // and the partial file is valid.
    CancelAfter cancel(1);
    auto cancelled = run({RootNodeId}, cancel);
    ASSERT_TRUE(cancelled.ok());
    EXPECT_TRUE(cancelled->cancelled);
    EXPECT_EQ(cancelled->notes, 1);
    EXPECT_EQ(cancelled->pages, 3);
    ASSERT_TRUE(test::qpdfChecks(out));
    EXPECT_TRUE(test::pageText(out, 1).contains(QStringLiteral("MARKER_ONE")));

    // A damaged note and an id without a row: the others are still written.
    ASSERT_TRUE(editor::WriteNoteText(kb, noteTwo, QByteArray("KVNT damaged")).ok());
    // Id 99999 has no node row and does not appear among the failures, so only Note Two is listed,
    // with notFound false.
    auto report = run({noteOne, noteTwo, 99999, noteOut});
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->notes, 2);
    ASSERT_EQ(report->failures.size(), 1);
    EXPECT_EQ(report->failures[0].nodeId, noteTwo);
    EXPECT_FALSE(report->failures[0].notFound);
    ASSERT_TRUE(test::qpdfChecks(out));
    const QJsonArray outline = outlineOf(out);
    // Note One and Note Out give two outline entries; Note Out starts on page 4, after Note One's
    // three pages.
    ASSERT_EQ(outline.size(), 2);
    EXPECT_EQ(outline[1][QStringLiteral("destpageposfrom1")].toInt(), 4);
}

TEST_F(PdfExport, OneNoteKeepsItsFormatHeaderFooterAndPicturesAndDropsNoteLinks) {
    editor::NoteDocument note;
    note.bodyHtml =
        QStringLiteral("<p>BODY_TEXT <a href=\"Node:\\%1\">other</a></p><p><img src=\"Attach:\\%2.png\"/></p>")
            .arg(noteTwo)
            .arg(attachPicture);
    note.headerHtml = QStringLiteral("<p>HEAD_TEXT</p>");
    note.footerHtml = QStringLiteral("<p>FOOT_TEXT</p>");
    note.setProperty(QStringLiteral("PageFormat"), QString::number(letterFormat()));
    note.setProperty(QStringLiteral("PageNoFromNumber"), QStringLiteral("777"));
    // The document is passed in directly, so this body is written rather than the stored one, and
    // the given title becomes the /Info title.
    ASSERT_TRUE(writeNotePdf({&note, &kb, noteOne, QStringLiteral("Single")}, out).ok());
    ASSERT_TRUE(test::qpdfChecks(out));
    const QString text = test::pageText(out, 1);
    for (const char* part : {"BODY_TEXT", "HEAD_TEXT", "FOOT_TEXT", "777"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;

    QPDF pdf;
    pdf.processFile(QFile::encodeName(out).constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    // 612 points is the Letter width set by the PageFormat property.
    EXPECT_NEAR(pages[0].getMediaBox().getArrayItem(2).getNumericValue(), 612.0, 1.0);
    EXPECT_EQ(pages[0].getImages().size(), 1u);  // the attached picture
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Single");
    // The note link is dropped, so the page has no annotations at all.
    EXPECT_TRUE(annotationsOf(out)[0].empty());

    // An unwritable target is an error and leaves nothing behind.
    const QString blocked = dir.file(QStringLiteral("missing/folder/x.pdf"));
    EXPECT_FALSE(writeNotePdf({&note, &kb, noteOne, QStringLiteral("Single")}, blocked).ok());
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST_F(PdfExport, KvrtoolReadsThePdfPasswordsFromStandardInput) {
    // The knowledge base is closed so that the tool works on the file without this test holding it
    // open.
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    const test::ToolRun tool = test::kvrtool(
        {QStringLiteral("export-pdf"), path, out, QString::number(folderA), QStringLiteral("--title"),
         QStringLiteral("From CLI"), QStringLiteral("--user-password-stdin"), QStringLiteral("--attachments")},
        "secret words\n");
    ASSERT_EQ(tool.exitCode, 0) << tool.err.toStdString();
    // Folder A holds two notes on four pages, and --attachments embeds both of Note One's files.
    EXPECT_TRUE(tool.out.contains(QStringLiteral("2 notes, 4 pages, 2 embedded files")));
    EXPECT_FALSE(test::qpdfChecks(out));
    ASSERT_TRUE(test::qpdfChecks(out, QStringLiteral("secret words")));
    // Without the password qpdf gives no JSON, so the outline reads as empty.
    EXPECT_EQ(outlineOf(out).size(), 0);  // still locked without the password
    const QJsonArray outline = test::qpdfJson(out, QStringLiteral("outlines"), QStringLiteral("secret words"))
                                   .value(QStringLiteral("outlines"))
                                   .toArray();
    ASSERT_EQ(outline.size(), 1);
    EXPECT_EQ(outline[0][QStringLiteral("title")].toString(), QStringLiteral("Folder A"));

    // A missing password line is refused, and so is a bad id.
    EXPECT_EQ(
        test::kvrtool({QStringLiteral("export-pdf"), path, out, QStringLiteral("--owner-password-stdin")}).exitCode, 1);
    // x1 is not a numeric id.
    EXPECT_EQ(test::kvrtool({QStringLiteral("export-pdf"), path, out, QStringLiteral("x1")}).exitCode, 1);
}

}  // namespace
