// A note as a web page and as an MHT archive: link and picture rewriting, the header and footer
// merge, escaping, and the archive's layout.

#include "exchange/ExportLinks.h"
#include "exchange/MhtArchive.h"
#include "exchange/NoteExport.h"
#include "exchange/NoteHtml.h"
#include "exchange/site/SiteFixture.h"

#include <QDir>
#include <QRegularExpression>

using namespace kv;
using namespace kv::exchange;

// The link hook maps each stored link target to an href, or to nullopt when the link must be
// dropped. Node ids must be numeric. Everything after the first # is kept as the anchor, even
// "#a#b". An Attach target keeps its extension only when the extension is well formed, so
// "15./../../etc" becomes plain "attachments/15". javascript: is refused, even with a tab inside
// the scheme. Anchors, https and mailto pass through unchanged.
TEST(NoteHtml, LinkTargetsBecomeExportedHrefs) {
    struct Case {
        const char* target;
        std::optional<QString> href;
    };
    const Case cases[] = {
        {"Node:\\12", QStringLiteral("12.html")},
        {"Node:\\12#part2", QStringLiteral("12.html#part2")},
        {"Node:\\12#a#b", QStringLiteral("12.html#a#b")},
        {"Node:\\x", std::nullopt},
        {"Attach:\\15.pdf", QStringLiteral("attachments/15.pdf")},
        {"Attach:\\15", QStringLiteral("attachments/15")},
        {"Attach:\\15./../../etc", QStringLiteral("attachments/15")},  // never a path out of the folder
        {"#here", QStringLiteral("#here")},
        {"https://example.org/a?b=1", QStringLiteral("https://example.org/a?b=1")},
        {"mailto:a@b.c", QStringLiteral("mailto:a@b.c")},
        {"javascript:alert(1)", std::nullopt},
        {"java\tscript:alert(1)", std::nullopt},
    };
    ExportFolders folders;
    folders.attachmentUrl = QStringLiteral("attachments/");
    QList<AttachmentRef> referenced;
    const NoteHtmlHooks hooks = exportHooks(folders, referenced);
    for (const Case& c : cases)
        EXPECT_EQ(hooks.link(QString::fromUtf8(c.target)), c.href) << c.target;
    // Each Attach link is recorded in referenced as (id, extension), in call order. The third
    // Attach target maps to the same "attachments/15" as the second and adds no third entry.
    EXPECT_EQ(referenced, (QList<AttachmentRef>{{15, QStringLiteral(".pdf")}, {15, QString()}}));
    // The picture hook rewrites Attach sources the same way and records them in the same list. Web
    // addresses pass through unchanged.
    EXPECT_EQ(hooks.picture(QStringLiteral("Attach:\\7.png")), QStringLiteral("attachments/7.png"));
    EXPECT_EQ(hooks.picture(QStringLiteral("http://example.org/p.png")), QStringLiteral("http://example.org/p.png"));
    EXPECT_TRUE(referenced.contains(AttachmentRef{7, QStringLiteral(".png")}));
}

TEST(NoteHtml, PageMergesHeaderAndFooterAndEscapesTitle) {
    test::SiteFixture f;
    editor::NoteDocument note =
        f.noteWith(QStringLiteral("<p>Body <a href=\"javascript:x()\">inert</a> <a href=\"Node:\\4\">four</a></p>"),
                   QStringLiteral("<p>Head <hr /></p>"), QStringLiteral("<p>Foot</p>"));
    ExportFolders folders;
    QList<AttachmentRef> referenced;
    // The hostile title is passed as the page title, so the page checks below cover title
    // escaping.
    const QString page = QString::fromUtf8(noteHtmlPage(note, test::kHostileTitle, exportHooks(folders, referenced)));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>")));
    EXPECT_FALSE(page.contains(test::kHostileTitle));
    const qsizetype head = page.indexOf(QStringLiteral("Head"));
    const qsizetype body = page.indexOf(QStringLiteral("Body"));
    const qsizetype foot = page.indexOf(QStringLiteral("Foot"));
    // The header, body and footer must appear in that order inside the single body element of the
    // page.
    EXPECT_TRUE(head > page.indexOf(QStringLiteral("<body")) && head < body && body < foot &&
                foot < page.indexOf(QStringLiteral("</body>")))
        << qPrintable(page);
    EXPECT_EQ(page.count(QStringLiteral("<body")), 1);
    // The javascript link loses its href but keeps its text, while the Node:\4 link becomes
    // "4.html".
    EXPECT_FALSE(page.contains(QStringLiteral("javascript")));
    EXPECT_TRUE(page.contains(QStringLiteral(">inert<")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"4.html\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("img{border:0px}")));
    // htmlBodyPart returns what lies between the body tags, found case-insensitively and with
    // attributes allowed. It strips the NOSHADE attribute, which is why two spaces remain inside
    // the hr tag.
    EXPECT_EQ(htmlBodyPart(QStringLiteral("<html><BODY x=1>a<hr NOSHADE=\"NOSHADE\" />b</body></html>")),
              QStringLiteral("a<hr  />b"));
}

TEST(NoteHtml, StoredHtmlOfOtherOriginKeepsOnlyRichText) {
    // What the editor writes is rewritten as text; anything else goes through a rich-text document,
    // which drops scripts and event handlers.
    ExportFolders folders;
    folders.attachmentUrl = QStringLiteral("attachments/");
    QList<AttachmentRef> referenced;
    const NoteHtmlHooks hooks = exportHooks(folders, referenced);
    const editor::PageLayout layout;
    // HTML in the editor's own shape is rewritten as text. Only the href and src values change,
    // and the styles, the width and the escaped &amp; inside the href are kept as they were.
    const QString own = documentHtml(
        QStringLiteral("<html><head><style type=\"text/css\">p{}</style></head><body style=\" font-size:9pt;\">"
                       "<p><a href=\"Node:\\12#a&amp;b\"><span style=\" color:#0000ff;\">x</span></a><img "
                       "src=\"Attach:\\7.png\" width=\"4\" /></p></body></html>"),
        layout, hooks);
    EXPECT_EQ(own,
              QStringLiteral("<html><head><style type=\"text/css\">p{}</style></head><body style=\" font-size:9pt;\">"
                             "<p><a href=\"12.html#a&amp;b\"><span style=\" color:#0000ff;\">x</span></a><img "
                             "src=\"attachments/7.png\" width=\"4\" /></p></body></html>"))
        << qPrintable(own);
    // Each input places script in a different spot: an event attribute, a script element in the
    // body, a script element in the head, an iframe with a javascript source, an unquoted event
    // attribute, and a meta refresh. In each case the paragraph text "a" must survive.
    const QString crafted[] = {
        QStringLiteral("<html><body><p onclick=\"alert(1)\">a</p></body></html>"),
        QStringLiteral("<html><body><p>a</p><script>alert(1)</script></body></html>"),
        QStringLiteral("<html><head><style>p{}</style><script>alert(1)</script></head><body><p>a</p></body></html>"),
        QStringLiteral("<html><body><iframe src=\"javascript:alert(1)\"></iframe><p>a</p></body></html>"),
        QStringLiteral("<html><body><p title='x' onmouseover=alert(1)>a</p></body></html>"),
        QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\" /></head>"
                       "<body><p>a</p></body></html>"),
    };
    for (const QString& html : crafted) {
        const QString page = documentHtml(html, layout, hooks);
        EXPECT_FALSE(page.contains(QStringLiteral("alert"))) << qPrintable(page);
        EXPECT_TRUE(page.contains(QStringLiteral(">a<"))) << qPrintable(page);
    }
}

TEST(NoteHtml, SavedHtmlWritesPicturesAndLinkedFilesBeside) {
    test::SiteFixture f;
    const QString out = f.path(QStringLiteral("out/My Book.html"));
    QDir().mkpath(QFileInfo(out).path());
    auto blob = editor::ReadNoteText(f.kb, f.hostile);
    ASSERT_TRUE(blob.ok());
    // The note is loaded from storage rather than built with noteWith, so its links are the ones
    // the fixture wrote.
    NoteExportSource source{*editor::LoadNoteDocument(*blob), &f.kb, f.hostile, QStringLiteral("Book")};
    ASSERT_TRUE(writeNoteFile(source, out, NoteFileFormat::Html).ok());
    const QString page = QString::fromUtf8(test::fileBytes(out));
    // Pictures and linked attachments are copied into "My Book.files" beside the page. Their URLs
    // write the space as %20. Node links stay as "<id>.html".
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"My%20Book.files/%1.png\"").arg(f.png))) << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"My%20Book.files/%1.pdf\"").arg(f.pdf)));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"%1.html#part2\"").arg(f.second)));
    EXPECT_EQ(test::fileBytes(f.path(QStringLiteral("out/My Book.files/%1.pdf").arg(f.pdf))), f.pdfBytes);
    EXPECT_FALSE(QImage(f.path(QStringLiteral("out/My Book.files/%1.png").arg(f.png))).isNull());
}

// 57 input bytes make exactly 76 base64 characters (57 / 3 * 4), one full line with no break. With
// 58 bytes the output spills onto a second line, so the first CR LF sits at 76 and the text does
// not end with one.
TEST(Mht, Base64LinesOf76Characters) {
    EXPECT_EQ(mhtBase64(QByteArray(57, 'a')).size(), 76);
    const QByteArray two = mhtBase64(QByteArray(58, 'a'));
    EXPECT_EQ(two.indexOf("\r\n"), 76);
    EXPECT_FALSE(two.endsWith("\r\n"));
    // Once the line breaks are removed, the text must decode back to the original 58 bytes.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(two).replace("\r\n", "")), QByteArray(58, 'a'));
}

TEST(Mht, ArchiveEmbedsEveryPictureAsAPart) {
    test::SiteFixture f;
    // No pictures: exactly one part, the page.
    NoteExportSource plain{f.noteWith(QStringLiteral("<p>plain</p>")), &f.kb, f.second, QStringLiteral("Plain")};
    const QByteArray one = *noteMht(plain);
    EXPECT_TRUE(
        one.startsWith("From: <Kelvora>\r\nSubject: Plain\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/alternative;\r\n\tboundary=\"----=_BOUNDARY_LINE_\"\r\n"
                       "X-Unsent: 1\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n"
                       "------=_BOUNDARY_LINE_\r\nContent-Type: text/html;\r\n\tcharset=\"utf-8\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\n"));
    // The boundary header uses four dashes, so the six-dash string is counted only where it opens
    // the single page part and where it closes the archive.
    EXPECT_EQ(one.count("------=_BOUNDARY_LINE_"), 2);
    EXPECT_TRUE(one.endsWith("\r\n\r\n------=_BOUNDARY_LINE_--\r\n"));
    EXPECT_FALSE(one.contains("\n\n"));  // every line ends with CR LF

    // A BMP becomes a JPEG part, a PNG stays one; attachment pictures are inside too.
    NoteExportSource pictures{
        f.noteWith(QStringLiteral("<p><img src=\"Attach:\\%1.bmp\" /> <img src=\"Attach:\\%2.png\" /></p>")
                       .arg(f.bmp)
                       .arg(f.png)),
        &f.kb, f.hostile, QStringLiteral("Pictures")};
    const QByteArray mht = *noteMht(pictures);
    EXPECT_TRUE(
        mht.contains("Content-Type: image/jpeg\r\n\tName=\"image0.jpg\"\r\nContent-Transfer-Encoding: "
                     "base64\r\nContent-ID: <image0.jpg>\r\n\r\n"));
    EXPECT_TRUE(mht.contains("Content-ID: <image1.png>"));
    // The first "base64\r\n\r\n" starts the page part, and its 10 characters are skipped. The part
    // ends at the blank line before the next boundary, and its lines are joined and decoded.
    const qsizetype start = mht.indexOf("base64\r\n\r\n") + 10;
    const QByteArray html =
        QByteArray::fromBase64(mht.mid(start, mht.indexOf("\r\n\r\n--", start) - start).replace("\r\n", ""));
    // In the decoded page each picture points at its part through cid:, and no Attach: source is
    // left.
    EXPECT_TRUE(html.contains("src=\"cid:image0.jpg\"")) << html.constData();
    EXPECT_TRUE(html.contains("src=\"cid:image1.png\""));
    EXPECT_FALSE(html.contains("Attach:"));

    // Bytes that are not a known image format make mhtPicturePart fail with this message.
    EXPECT_EQ(mhtPicturePart("not a picture", 0).error().message, QStringLiteral("Unknown graphic format"));
}

TEST(NoteExport, FormatsByExtension) {
    // The extension decides the format and is matched without regard to case ("a.RTF"). .htm
    // counts as Html. An unknown extension, or none at all, gives nullopt.
    const std::pair<const char*, std::optional<NoteFileFormat>> cases[] = {
        {"a.rvf", NoteFileFormat::Rvf},  {"a.RTF", NoteFileFormat::Rtf},
        {"a.txt", NoteFileFormat::Text}, {"a.htm", NoteFileFormat::Html},
        {"a.mht", NoteFileFormat::Mht},  {"a.pdf", NoteFileFormat::Pdf},
        {"a.doc", std::nullopt},         {"a", std::nullopt},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(noteFileFormatForPath(QString::fromUtf8(path)), format) << path;
}
