// kvrtool cat, put and links on a real file.

#include "attachments/AttachStore.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteText.h"
#include "rtf/RtfReader.h"
#include "store/KnowledgeBase.h"
#include "support/Kvrtool.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::kvrtool;
using kv::test::ToolRun;

namespace {

// Writes the bytes to the path, replacing any earlier content. The QFile closes when it goes out
// of scope, so the file is complete before kvrtool reads it. ASSERT_TRUE here returns only from
// this helper, not from the calling test, so a failed open is reported as a failure while the test
// goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Creates the file with one note at the top level and returns the note's id.
qint64 createWithNote(KnowledgeBase& kb, const QString& path) {
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void function, and
    // this one returns the id. The test's new-file prompts are passed because the path does not
    // exist yet.
    EXPECT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    // The row has ParentID 0 and Idx 0, the first top-level place that the comment above
    // describes.
    EXPECT_TRUE(kv::test::database(kb)
                    .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, 'n', 0)")
                    .ok());
    // lastInsertId is read right after the INSERT on the same database handle, so it is the new
    // note's id.
    return kv::test::database(kb).lastInsertId();
}

}  // namespace

// Walks put and cat through their formats on two notes. The first note has the raw string
// "garbage" as its stored body, so it cannot load. The second starts empty and receives every put.
// The test then checks the exit codes for an unknown id, a put without a source and a put from a
// missing file.
TEST(KvrtoolNotes, PutThenCatInEveryForm) {
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    QString id;
    {
        // kb exists only inside these braces, so it is destroyed before the kvrtool runs below
        // open the same file.
        KnowledgeBase kb;
        id = QString::number(createWithNote(kb, kbPath));
        // "garbage" is written as the stored body, not converted from any source, so loading this
        // note fails later.
        ASSERT_TRUE(editor::WriteNoteText(kb, id.toLongLong(), "garbage").ok());
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 1, 1, 'm', 0)")
                        .ok());
    }
    // The second INSERT is taken to get the id right after the first: a first note with id 1 makes
    // fresh "2".
    const QString fresh = QString::number(id.toLongLong() + 1);
    writeFile(dir.file(QStringLiteral("in.md")), "# Heading\n\nSome **bold** words.\n");
    writeFile(dir.file(QStringLiteral("in.html")), "<p>Hello <i>there</i></p>");

    // put on the note that cannot load exits 1 and reports the load failure, and cat on that note
    // fails as well.
    ToolRun damaged = kvrtool({QStringLiteral("put"), kbPath, id, QStringLiteral("--text"), dir.file("in.md")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("The Document was not loaded"))) << qPrintable(damaged.err);
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id}).exitCode, 1);

    // From --text, the Markdown heading and paragraph come back as two lines, with the markup gone
    // and no blank line between them. --html keeps the bold run as font-weight:700.
    ToolRun put = kvrtool({QStringLiteral("put"), kbPath, fresh, QStringLiteral("--markdown"), dir.file("in.md")});
    ASSERT_EQ(put.exitCode, 0) << qPrintable(put.err);
    ToolRun text = kvrtool({QStringLiteral("cat"), kbPath, fresh, QStringLiteral("--text")});
    EXPECT_EQ(text.out.trimmed(), QStringLiteral("Heading\nSome bold words."));
    ToolRun html = kvrtool({QStringLiteral("cat"), kbPath, fresh, QStringLiteral("--html")});
    EXPECT_TRUE(html.out.contains(QStringLiteral("font-weight:700"))) << qPrintable(html.out);

    // A second put replaces the note's content, and cat with no format option prints plain text.
    ASSERT_EQ(kvrtool({QStringLiteral("put"), kbPath, fresh, QStringLiteral("--html"), dir.file("in.html")}).exitCode,
              0);
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, fresh}).out.trimmed(), QStringLiteral("Hello there"));

    // 999 is used as an id with no note. The two failing puts are checked only for a nonzero exit,
    // not for a particular code.
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, QStringLiteral("999")}).exitCode, 1);
    EXPECT_NE(kvrtool({QStringLiteral("put"), kbPath, fresh}).exitCode, 0);
    EXPECT_NE(
        kvrtool({QStringLiteral("put"), kbPath, fresh, QStringLiteral("--text"), dir.file("missing.txt")}).exitCode, 0);
}

namespace {

// A knowledge base with one note, for the shape tests below; answers its path and the note id.
std::pair<QString, QString> oneNote(test::TempDir& dir) {
    // Every call uses the name kb.kvr in dir, so a test calls this once per TempDir. kb is
    // destroyed on return, before the caller runs kvrtool.
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    KnowledgeBase kb;
    return {kbPath, QString::number(createWithNote(kb, kbPath))};
}

// Builds depth openers, then an "x", then depth closers: nested("<b>", "</b>", 2) gives
// "<b><b>x</b></b>".
QByteArray nested(const char* open, const char* close, int depth) {
    return QByteArray(open).repeated(depth) + "x" + QByteArray(close).repeated(depth);
}

}  // namespace

// Code blocks go through the font code of the rich-text reader, which needs the program's
// GUI application: without it they crashed kvrtool.
TEST(KvrtoolNotes, CodeBlocksConvertInEveryEntryPoint) {
    test::TempDir dir;
    const auto [kbPath, id] = oneNote(dir);
    writeFile(dir.file(QStringLiteral("pre.html")), "<pre>x = 1</pre>");
    writeFile(dir.file(QStringLiteral("fence.md")), "```\nint x;\n```\n");
    // Each case pairs a source option and file with the plain text cat must print. Both a pre
    // block and a fenced block come back as just the code text.
    const struct {
        const char* option;
        const char* file;
        const char* text;
    } cases[] = {{"--html", "pre.html", "x = 1"}, {"--markdown", "fence.md", "int x;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ToolRun put = kvrtool(
            {QStringLiteral("put"), kbPath, id, QString::fromLatin1(c.option), dir.file(QString::fromLatin1(c.file))});
        ASSERT_EQ(put.exitCode, 0) << qPrintable(put.err);
        ToolRun cat = kvrtool({QStringLiteral("cat"), kbPath, id});
        ASSERT_EQ(cat.exitCode, 0) << qPrintable(cat.err);
        EXPECT_EQ(cat.out.trimmed(), QString::fromLatin1(c.text));
        EXPECT_EQ(put.err + cat.err, QString());  // no complaints of the font code either
    }

    // A third entry point: import-dir on a folder holding one fenced code block must finish with
    // exit 0 and nothing on stderr.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("import"))));
    writeFile(dir.file(QStringLiteral("import/code.md")), "```\nint x;\n```\n");
    ToolRun imported = kvrtool({QStringLiteral("import-dir"), kbPath, dir.file(QStringLiteral("import"))});
    EXPECT_EQ(imported.exitCode, 0) << qPrintable(imported.err);
    EXPECT_EQ(imported.err, QString());
}

// Shapes that took minutes or gigabytes are refused at once, and the note keeps its text.
TEST(KvrtoolNotes, HostileShapesAreRefusedAndTheNoteIsKept) {
    // The note first holds "kept". After each refused shape, cat must still print "kept", which
    // shows that a refused put stores nothing.
    test::TempDir dir;
    const auto [kbPath, id] = oneNote(dir);
    writeFile(dir.file(QStringLiteral("keep.html")), "<p>kept</p>");
    ASSERT_EQ(kvrtool({QStringLiteral("put"), kbPath, id, QStringLiteral("--html"), dir.file("keep.html")}).exitCode,
              0);

    // 1000 rows of 1000 cells make 1,000,000 cells with no deep nesting, so the refusal must name
    // table cells rather than levels.
    QByteArray bigTable = "<table>";
    for (int row = 0; row < 1000; ++row)
        bigTable += "<tr>" + QByteArray("<td>1</td>").repeated(1000) + "</tr>";
    bigTable += "</table>";
    // Each case holds the source option, the content, and a word the refusal message must contain.
    // The nested shapes go 100000 levels deep. The Markdown link case defines one reference and
    // uses it 100000 times. The flat case puts 1,200,000 bold elements side by side.
    const struct {
        const char* name;
        const char* option;
        QByteArray content;
        const char* says;
    } cases[] = {
        {"divs", "--html", nested("<div>", "</div>", 100000), "levels"},
        {"lists", "--html", nested("<ul><li>", "</li></ul>", 100000), "levels"},
        {"tables", "--html", nested("<table><tr><td>", "</td></tr></table>", 100000), "levels"},
        {"bold", "--html", nested("<b>", "</b>", 100000), "levels"},
        {"wide table", "--html", bigTable, "table cells"},
        {"link references", "--markdown",
         QByteArray("[a]: http://example.invalid/\n") + QByteArray("[t][a] ").repeated(100000), "links"},
        {"flat elements", "--html", QByteArray("<b>x</b>").repeated(1200000), "elements"},
        {"quotes", "--markdown", QByteArray(">").repeated(100000) + " deep\n", "levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one file name; writeFile replaces its content each round.
        const QString source = dir.file(QStringLiteral("shape"));
        writeFile(source, c.content);
        ToolRun put = kvrtool({QStringLiteral("put"), kbPath, id, QString::fromLatin1(c.option), source});
        EXPECT_EQ(put.exitCode, 1);
        EXPECT_TRUE(put.err.contains(QString::fromLatin1(c.says))) << qPrintable(put.err);
        EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id}).out.trimmed(), QStringLiteral("kept"));
    }
}

// Random mixtures of the shapes above, some within the limits and some beyond: every put ends
// with success or a clear refusal, never a crash, and the note always reads back.
TEST(KvrtoolNotes, FuzzedHtmlAndMarkdownNeverCrash) {
    // Sixteen generated sources alternate between HTML and Markdown, built from one list of
    // pieces. Each put must succeed or be refused with a message containing "the most a note". cat
    // on the note must succeed after every round.
    test::TempDir dir;
    const auto [kbPath, id] = oneNote(dir);
    // The pieces mix HTML and Markdown fragments in both kinds of round. They include unbalanced
    // tags, a comment opener, a picture pointing at an attachment id, a script href, and non-ASCII
    // and raw bytes.
    const char* pieces[] = {"<div>",
                            "</div>",
                            "<b>",
                            "</b>",
                            "<ul><li>",
                            "</li></ul>",
                            "<table><tr><td>",
                            "</td></tr></table>",
                            "<td>",
                            "<pre>",
                            "</pre>",
                            "text ",
                            "&amp;",
                            "&#x1F600;",
                            "<!--",
                            "-->",
                            "<p>",
                            "<br>",
                            "<img src=\"Attach:\\1.png\">",
                            "<a href=\"javascript:x()\">",
                            "</a>",
                            "[a]: http://x\n",
                            "[t][a] ",
                            "[t](http://y) ",
                            "> ",
                            "```\n",
                            "- ",
                            "  ",
                            "\n",
                            "\n\n",
                            "# ",
                            "| a | b |\n|---|---|\n",
                            "\xc3\xa9",
                            "\xff\xfe",
                            "<",
                            ">",
                            "\t"};
    // A fixed seed gives the same sixteen sources on every run, so a failing round can be
    // repeated.
    QRandomGenerator generator(20261214);
    for (int round = 0; round < 16; ++round) {
        QByteArray content;
        // bounded(3000) returns 0 to 2999, so each source has 200 to 3199 pieces.
        const int count = 200 + generator.bounded(3000);
        for (int i = 0; i < count; ++i) {
            // Each piece is drawn uniformly from the whole list.
            const char* piece = pieces[generator.bounded(int(std::size(pieces)))];
            // Now and then a burst of one piece: deep nesting, long link runs, wide tables.
            content += generator.bounded(50) == 0 ? QByteArray(piece).repeated(300 + generator.bounded(600))
                                                  : QByteArray(piece);
        }
        // Odd rounds are Markdown and even rounds are HTML, eight of each.
        const bool markdown = round % 2 == 1;
        const QString source = dir.file(markdown ? QStringLiteral("fuzz.md") : QStringLiteral("fuzz.html"));
        writeFile(source, content);
        SCOPED_TRACE(round);
        ToolRun put = kvrtool({QStringLiteral("put"), kbPath, id,
                               markdown ? QStringLiteral("--markdown") : QStringLiteral("--html"), source});
        // Any other exit code, including a crash, fails the round. So does exit 1 with some other
        // message.
        EXPECT_TRUE(put.exitCode == 0 || (put.exitCode == 1 && put.err.contains(QStringLiteral("the most a note"))))
            << put.exitCode << qPrintable(put.err);
        // This is checked after a success and after a refusal alike.
        EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id}).exitCode, 0);
    }
}

// One note holds an attached picture and a link to an attachment id that has no attachment. cat
// --html --with-pictures copies the attached picture into the folder and points its src there. The
// unknown one is left as written. --with-pictures without --html is refused.
TEST(KvrtoolNotes, CatHtmlWritesAttachedPicturesBeside) {
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    // Starts with the eight-byte PNG file signature; the rest is not image data, so the test
    // checks only that the bytes are copied unchanged.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("picture bytes");
    QString id;
    qint64 picture = 0;
    {
        KnowledgeBase kb;
        id = QString::number(createWithNote(kb, kbPath));
        auto added =
            editor::addPictureAttachment(kb, id.toLongLong(), QStringLiteral("Picture"), QStringLiteral(".png"), png);
        ASSERT_TRUE(added.ok());
        picture = *added;
        const QByteArray html = "<p>See <img src=\"Attach:\\" + QByteArray::number(picture) +
                                ".png\"> and <img src=\"Attach:\\99999.png\"></p>";
        // The HTML is turned into a stored note blob here and written directly, without going
        // through kvrtool put.
        auto blob = editor::NoteBlobFromFileContent({}, html, editor::NoteSourceKind::Html);
        ASSERT_TRUE(blob.ok());
        ASSERT_TRUE(editor::WriteNoteText(kb, id.toLongLong(), *blob).ok());
    }
    const QString folder = dir.file(QStringLiteral("out.files"));
    ToolRun run = kvrtool(
        {QStringLiteral("cat"), kbPath, id, QStringLiteral("--html"), QStringLiteral("--with-pictures"), folder});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The copy is named after the attachment id: id 3 gives out.files/3.png.
    const QString written = folder + QStringLiteral("/%1.png").arg(picture);
    EXPECT_TRUE(run.out.contains(QStringLiteral("src=\"") + written + u'"')) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Attach:\\99999.png"))) << "a missing picture keeps its name";
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id, QStringLiteral("--with-pictures"), folder}).exitCode, 1)
        << "pictures go with --html";
}

// Puts an RTF file with bold text, a Unicode escape and an embedded PNG, then reads it back as
// text, HTML and RTF. It also checks that an option clash and a non-RTF input both exit 1.
TEST(KvrtoolNotes, PutAndCatRtfWithPictures) {
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    QString id;
    {
        KnowledgeBase kb;
        id = QString::number(createWithNote(kb, kbPath));
    }
    // A real 3 by 2 PNG is built, because the picture bytes are read back from the RTF output and
    // compared with these.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    writeFile(dir.file(QStringLiteral("in.rtf")),
              "{\\rtf1 Hello {\\b bold} \\u8364?\\par{\\pict\\pngblip " + png.toHex() + "}\\par}");
    ToolRun put = kvrtool({QStringLiteral("put"), kbPath, id, QStringLiteral("--rtf"), dir.file("in.rtf")});
    ASSERT_EQ(put.exitCode, 0) << qPrintable(put.err);
    ToolRun text = kvrtool({QStringLiteral("cat"), kbPath, id});
    EXPECT_TRUE(text.out.startsWith(QStringLiteral(u"Hello bold €"))) << qPrintable(text.out);
    ToolRun html = kvrtool({QStringLiteral("cat"), kbPath, id, QStringLiteral("--html")});
    // An Attach link in the HTML shows that the embedded picture was stored as an attachment of
    // the note.
    EXPECT_TRUE(html.out.contains(QStringLiteral("Attach:\\"))) << "the picture became an attachment";

    ToolRun rtf = kvrtool({QStringLiteral("cat"), kbPath, id, QStringLiteral("--rtf")});
    ASSERT_EQ(rtf.exitCode, 0) << qPrintable(rtf.err);
    QTextDocument back;
    // The RTF output is read back with the project's own reader. The text must match, and the one
    // picture must have exactly the original PNG bytes.
    const Result<rtf::RtfExtras> read = rtf::readRtf(rtf.out.toLatin1(), back);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(back.toPlainText().startsWith(QStringLiteral(u"Hello bold €")));
    ASSERT_EQ(read->pictures.size(), 1);
    EXPECT_EQ(read->pictures.first().data, png);
    // --rtf and --html together are refused.
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id, QStringLiteral("--rtf"), QStringLiteral("--html")}).exitCode,
              1);
    writeFile(dir.file(QStringLiteral("bad.rtf")), "not rtf");
    EXPECT_EQ(kvrtool({QStringLiteral("put"), kbPath, id, QStringLiteral("--rtf"), dir.file("bad.rtf")}).exitCode, 1);
}

// The source note links to its own anchors, to anchors of the target note, to a missing note, to
// its attachment and to the web, and it shows a missing picture. links prints one tab-separated
// row per item in text order: use, target kind, ok/missing/?, and the target.
TEST(KvrtoolNotes, LinksTellWhatResolves) {
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    qint64 target = 0, source = 0, attachment = 0;
    writeFile(dir.file(QStringLiteral("a.txt")), "content");
    {
        KnowledgeBase kb;
        target = createWithNote(kb, kbPath);
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 1, 1, 'm', 0)")
                        .ok());
        source = kv::test::database(kb).lastInsertId();
        // AttachFile returns the new attachment's id, which the Attach link below uses.
        auto attached = AttachStore(kb).AttachFile(source, 0, dir.file(QStringLiteral("a.txt")));
        ASSERT_TRUE(attached.ok());
        attachment = *attached;
    }
    const QString t = QString::number(target), a = QString::number(attachment);
    // The target note gets one named anchor, sec.1, with a zero-width space as its text.
    writeFile(dir.file(QStringLiteral("target.html")), "<p>x<a name=\"sec.1\">\u200b</a></p>");
    writeFile(dir.file(QStringLiteral("source.html")),
              QStringLiteral("<p><a name=\"here\">h</a> <a href=\"#here\">1</a> <a href=\"#gone\">2</a> "
                             "<a href=\"Node:\\%1#sec.1\">3</a> <a href=\"Node:\\%1#nope\">4</a> "
                             "<a href=\"Node:\\999\">5</a> <a href=\"Attach:\\%2.txt\">6</a> "
                             "<a href=\"https://example.invalid/\">7</a> <img src=\"Attach:\\998.png\"></p>")
                  .arg(t, a)
                  .toUtf8());
    ASSERT_EQ(kvrtool({QStringLiteral("put"), kbPath, t, QStringLiteral("--html"), dir.file("target.html")}).exitCode,
              0);
    ASSERT_EQ(kvrtool({QStringLiteral("put"), kbPath, QString::number(source), QStringLiteral("--html"),
                       dir.file("source.html")})
                  .exitCode,
              0);

    const ToolRun plain = kvrtool({QStringLiteral("links"), kbPath, QString::number(source)});
    ASSERT_EQ(plain.exitCode, 0) << qPrintable(plain.err);
    // Web targets are never checked, so their state is "?". The picture row is the only one that
    // starts with picture.
    EXPECT_EQ(plain.out.trimmed().split(u'\n'),
              (QStringList{QStringLiteral("link\tanchor\tok\t#here"), QStringLiteral("link\tanchor\tmissing\t#gone"),
                           QStringLiteral("link\tnote\tok\tNode:\\%1#sec.1").arg(t),
                           QStringLiteral("link\tnote\tmissing\tNode:\\%1#nope").arg(t),
                           QStringLiteral("link\tnote\tmissing\tNode:\\999"),
                           QStringLiteral("link\tattachment\tok\tAttach:\\%1.txt").arg(a),
                           QStringLiteral("link\tweb\t?\thttps://example.invalid/"),
                           QStringLiteral("picture\tattachment\tmissing\tAttach:\\998.png")}));

    const ToolRun json = kvrtool({QStringLiteral("links"), kbPath, QString::number(source), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0);
    // The JSON form has the same eight rows. resolves is true for an anchor that exists, and null,
    // not false, for the web link.
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("resolves")).toBool(), true);
    EXPECT_TRUE(rows[6].toObject().value(QStringLiteral("resolves")).isNull());
    // A non-numeric note id exits 1.
    EXPECT_EQ(kvrtool({QStringLiteral("links"), kbPath, QStringLiteral("x")}).exitCode, 1);
}
