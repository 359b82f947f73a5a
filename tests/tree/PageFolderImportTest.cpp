// A folder of Markdown and HTML pages imported with the page reader: links between the pages
// become node links, pictures and linked files attachments, front matter names and numbers nodes.

#include "TreeTestSupport.h"

#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "exchange/PageFolderReader.h"
#include "tree/DirectoryImport.h"

#include <QDir>
#include <QFile>

using namespace kv;
using kv::test::childNames;

namespace {

using kv::test::writeTestFile;

// Each test drives the import through the import helper and then reads the result back through the
// other helpers. childId finds nodes by name, noteOf parses a node's stored note, and
// attachmentNames and attachmentId query the ATTACH table directly, so the checks do not depend on
// the import code they test.
class PageFolderImportTest : public test::KnowledgeBaseFixture {
protected:
    // The reader has to be attached before run, because run walks the folder. One flag drives both
    // setKeepIds and setContentsOnly. With it set, the folder's entries land directly under the
    // root: the English and Deutsch folders are root children in the front-matter test. Without
    // it, they land under result->topId.
    Result<DirectoryImportResult> import(const QString& folder, bool keepIds = false) {
        exchange::PageFolderReader reader(folder, editor::NewNoteSettings{});
        DirectoryImport directory(kb);
        reader.attachTo(directory);
        directory.setKeepIds(keepIds);
        directory.setContentsOnly(keepIds);
        return directory.run(folder, RootNodeId, Placement::LastChild);
    }
    // Scans only the direct children and returns the first name match. A missing name records a
    // non-fatal failure and returns -1, so the test goes on and any later comparison that uses the
    // ID fails as well.
    qint64 childId(qint64 parent, const QString& name) {
        for (const NodeRecord& node : *store.children(parent))
            if (node.name == name)
                return node.id;
        ADD_FAILURE() << "no node " << qPrintable(name);
        return -1;
    }
    // A failed read or parse is recorded by the EXPECTs and falls back to an empty document, so
    // callers' contains checks fail instead of crashing.
    editor::NoteDocument noteOf(qint64 id) {
        auto blob = editor::ReadNoteText(kb, id);
        EXPECT_TRUE(blob.ok());
        auto note = editor::LoadNoteDocument(blob.valueOr(QByteArray()));
        EXPECT_TRUE(note.ok());
        return note.valueOr(editor::NoteDocument{});
    }
    // Names are sorted so they can be compared with a fixed list. Rows with an empty NAME are
    // skipped. A file attached twice would show up twice, which is how the single dot.png below
    // proves deduplication.
    QStringList attachmentNames(qint64 noteId) {
        QStringList names;
        auto stmt =
            test::database(kb).prepare("SELECT NAME FROM ATTACH WHERE ParentID = ?1 AND NAME <> '' ORDER BY NAME");
        stmt->bind(1, noteId);
        while (stmt->step().valueOr(false))
            names << stmt->text(0);
        return names;
    }
    // Returns -1 both when there is no such row and when the query itself fails.
    qint64 attachmentId(qint64 noteId, const QString& name) {
        return test::database(kb)
            .queryInt("SELECT ID FROM ATTACH WHERE ParentID = ?1 AND NAME = ?2", -1, noteId, name)
            .valueOr(-1);
    }
};

// Start.md holds one link of every kind: node links with and without a fragment, an HTML page, a
// web URL, a bare anchor, a missing page, files inside and outside the folder, and a picture
// referenced twice.
TEST_F(PageFolderImportTest, RelativeLinksBecomeNodeLinksAndLocalFilesAttachments) {
    const QString pages = dir.file(QStringLiteral("Pages"));
    writeTestFile(pages + QStringLiteral("/Start.md"),
                  "# Start\n\n"
                  "[anchored](Guide/Tree%20view.md#moving-nodes) [plain](Guide/Tree%20view.md) "
                  "[html](Other.html) [web](https://example.org/a.md) [here](#start) [gone](Missing.md) "
                  "[data](files/table.csv) [outside](../secret.txt) [kept](_files/list.txt)\n\n"
                  "![dot](files/dot.png) ![again](files/dot.png) ![far](../outside.png)\n");
    writeTestFile(pages + QStringLiteral("/Guide/Tree view.md"),
                  "# The tree\n\n## Moving nodes\n\n[back](../Start.md)\n");
    writeTestFile(pages + QStringLiteral("/Other.html"),
                  "<html><head><title>Other\n page</title></head>"
                  "<body><p><a href=\"Start.md#start\">start</a><img src=\"files/dot.png\"></p></body></html>");
    writeTestFile(pages + QStringLiteral("/files/dot.png"), "png bytes");
    writeTestFile(pages + QStringLiteral("/files/table.csv"), "a;b\n");
    writeTestFile(pages + QStringLiteral("/_files/list.txt"), "not a page: its folder holds files for the pages");
    writeTestFile(dir.file(QStringLiteral("outside.png")), "not to be read");
    writeTestFile(dir.file(QStringLiteral("secret.txt")), "not to be read");

    auto result = import(pages);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    // Depth first: each folder's entries right after it.
    const qint64 files = childId(result->topId, QStringLiteral("files"));
    const qint64 guide = childId(result->topId, QStringLiteral("Guide"));
    const qint64 tree = childId(guide, QStringLiteral("Tree view"));
    // Guide's ID right after that of files shows the files folder produced no child nodes; its png
    // and csv became attachments only. Tree view's ID right after Guide's shows each folder's
    // pages are numbered directly after the folder.
    EXPECT_EQ(guide, files + 1);
    EXPECT_EQ(tree, guide + 1);
    const qint64 start = childId(result->topId, QStringLiteral("Start"));
    // The title's newline and the following space collapse into the single space of "Other page".
    const qint64 other = childId(result->topId, QStringLiteral("Other page"));  // its <title>

    // dot.png appears once although Start shows it twice. list.txt comes from _files, whose files
    // are attached rather than imported as pages. outside.png and secret.txt lie above the folder
    // and are absent. Other gets its own dot.png attachment.
    EXPECT_EQ(attachmentNames(start),
              (QStringList{QStringLiteral("dot.png"), QStringLiteral("list.txt"), QStringLiteral("table.csv")}));
    EXPECT_EQ(attachmentNames(other), QStringList{QStringLiteral("dot.png")});
    const QString startHtml = noteOf(start).bodyHtml;
    const qint64 dot = attachmentId(start, QStringLiteral("dot.png"));
    const qint64 csv = attachmentId(start, QStringLiteral("table.csv"));
    // Each entry is a string that must, or must not, occur in Start's body. Trace:
    // Guide/Tree%20view.md#moving-nodes is percent-decoded to "Tree view.md", resolved to that
    // page's node and keeps its fragment, giving Node:\<tree>#moving-nodes. Attachment targets
    // take the form Attach:\<id>.<extension>.
    const struct {
        QString target;
        bool present;
    } expectations[] = {
        {QStringLiteral("href=\"Node:\\%1#moving-nodes\"").arg(tree), true},
        {QStringLiteral("href=\"Node:\\%1\"").arg(tree), true},
        {QStringLiteral("href=\"Node:\\%1\"").arg(other), true},
        {QStringLiteral("href=\"https://example.org/a.md\""), true},
        {QStringLiteral("href=\"#start\""), true},
        {QStringLiteral("href=\"Missing.md\""), true},  // nothing to lead to: kept as written
        {QStringLiteral("href=\"Attach:\\%1.csv\"").arg(csv), true},
        {QStringLiteral("href=\"Attach:\\%1.txt\"").arg(attachmentId(start, QStringLiteral("list.txt"))), true},
        {QStringLiteral("href=\"../secret.txt\""), true},  // outside the folder: never read
        {QStringLiteral("src=\"Attach:\\%1.png\"").arg(dot), true},
        {QStringLiteral("src=\"../outside.png\""), true},
        {QStringLiteral("files/dot.png"), false},
    };
    // The target string is printed with any failure, so a failing entry can be found in the table.
    for (const auto& expected : expectations)
        EXPECT_EQ(startHtml.contains(expected.target), expected.present) << qPrintable(expected.target);
    // Headings carry their anchors, so that the node links above find them.
    EXPECT_TRUE(noteOf(tree).bodyHtml.contains(QStringLiteral("name=\"moving-nodes\"")));
    // The ../Start.md back link is resolved relative to the Guide folder, not to the imported
    // root.
    EXPECT_TRUE(noteOf(tree).bodyHtml.contains(QStringLiteral("href=\"Node:\\%1\"").arg(start)));
    const QString otherHtml = noteOf(other).bodyHtml;
    // In an HTML page too, a link keeps its fragment, and the picture points at Other's own
    // attachment ID, not at Start's.
    EXPECT_TRUE(otherHtml.contains(QStringLiteral("href=\"Node:\\%1#start\"").arg(start)));
    EXPECT_TRUE(otherHtml.contains(
        QStringLiteral("src=\"Attach:\\%1.png\"").arg(attachmentId(other, QStringLiteral("dot.png")))));
    // The import must leave a tree that treeFault finds nothing wrong with.
    EXPECT_EQ(test::treeFault(kb), QString());
}

// This run keeps IDs. Trace: en/_folder.yml asks for 145, so its pages follow as 146 for a.md and
// 147 for b.md. They are numbered in file-name order even though b.md was written first. de asks
// for 207 and its page becomes 208. Node names come from the title keys, not from the headings.
TEST_F(PageFolderImportTest, FrontMatterNamesNumbersAndLaysOutNotes) {
    const QString pages = dir.file(QStringLiteral("Book"));
    writeTestFile(pages + QStringLiteral("/de/_folder.yml"), "id: 207\ntitle: Deutsch\n");
    writeTestFile(pages + QStringLiteral("/de/start.md"), "---\ntitle: Willkommen\n---\n# Hallo\n");
    // A YAML comment line and a double-quoted value must still yield the plain title "English".
    writeTestFile(pages + QStringLiteral("/en/_folder.yml"), "# the English pages\nid: 145\ntitle: \"English\"\n");
    writeTestFile(pages + QStringLiteral("/en/b.md"),
                  "---\ntitle: Page layout\nheader: Kelvora\nfooter: <b>Footer</b>\n"
                  "view: pages\npage-numbers: no\n---\nBody\n");
    writeTestFile(pages + QStringLiteral("/en/a.md"), "---\ntitle: Welcome\n---\nText\n");
    // A Markdown file inside an underscore folder is not a page: English ends up with only two
    // children.
    writeTestFile(pages + QStringLiteral("/en/_pictures/x.md"), "not a page");

    auto result = import(pages, true);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    // Folders with an ID first, in the order of their IDs; each folder's pages follow it.
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("English Deutsch"));
    EXPECT_EQ(childId(RootNodeId, QStringLiteral("English")), 145);
    EXPECT_EQ(childNames(store, 145), QStringLiteral("Welcome Page layout"));
    EXPECT_EQ(childId(145, QStringLiteral("Welcome")), 146);
    EXPECT_EQ(childId(RootNodeId, QStringLiteral("Deutsch")), 207);
    EXPECT_EQ(childId(207, QStringLiteral("Willkommen")), 208);

    // Node 147 is b.md. Its header keeps the plain text, and its footer's <b> becomes styled HTML.
    // The page-numbers key is consumed as a setting and does not leak into the body.
    const editor::NoteDocument layout = noteOf(147);
    EXPECT_TRUE(layout.headerHtml.contains(QStringLiteral("Kelvora")));
    EXPECT_TRUE(layout.footerHtml.contains(QStringLiteral("font-weight")));
    EXPECT_FALSE(layout.bodyHtml.contains(QStringLiteral("page-numbers")));
    EXPECT_EQ(editor::ReadViewMode(layout), editor::ViewMode::Pages);
    EXPECT_FALSE(editor::ReadPageNumbers(layout).visible);
    // a.md has no view key, so its note keeps the normal view.
    EXPECT_EQ(editor::ReadViewMode(noteOf(146)), editor::ViewMode::Normal);
    EXPECT_EQ(test::treeFault(kb), QString());
}

TEST_F(PageFolderImportTest, AskedForIdsAreKeptOnlyWhenFreeAndWanted) {
    const QString pages = dir.file(QStringLiteral("Numbered"));
    writeTestFile(pages + QStringLiteral("/a/_folder.yml"), "id: 3\n");
    writeTestFile(pages + QStringLiteral("/a/page.md"), "---\nid: 50\n---\ntext\n");

    // Without keeping IDs the file numbers the nodes itself.
    auto plain = import(pages);
    ASSERT_TRUE(plain.ok()) << qPrintable(plain.error().message);
    // The folder asked for ID 3, but without keepIds that request is ignored.
    EXPECT_NE(childId(plain->topId, QStringLiteral("a")), 3);

    // IDs up to the highest used are taken: the build fails and leaves the file as it was.
    const auto before = test::nodeRows(kb);
    auto taken = import(pages, true);
    ASSERT_FALSE(taken.ok());
    // The failed run is all-or-nothing: the node rows read before it compare equal afterwards.
    EXPECT_EQ(taken.error().code, InvalidArgument);
    EXPECT_EQ(test::nodeRows(kb), before);

    writeTestFile(pages + QStringLiteral("/a/_folder.yml"), "id: twelve\n");
    auto unreadable = import(pages, true);
    ASSERT_FALSE(unreadable.ok());
    // An ID that is not a number is refused too, and the error message quotes the bad value.
    EXPECT_TRUE(unreadable.error().message.contains(QStringLiteral("twelve")));
    EXPECT_EQ(test::nodeRows(kb), before);
}

// Checks that keys are lowercased (Title becomes title) and that a value is split only at its
// first colon. It also checks that single quotes are stripped, that CRLF delimiter lines are
// accepted, and that the body starts after the closing line.
TEST(PageFrontMatter, SplitsKeysFromTheBodyAndMakesSlugs) {
    QString body;
    const QMap<QString, QString> keys =
        exchange::splitFrontMatter(QStringLiteral("---\r\nTitle: Tables: rows\nid: '7'\n---\r\n# Heading\n"), &body);
    EXPECT_EQ(keys.value(QStringLiteral("title")), QStringLiteral("Tables: rows"));
    EXPECT_EQ(keys.value(QStringLiteral("id")), QStringLiteral("7"));
    EXPECT_EQ(body, QStringLiteral("# Heading\n"));
    // Without a closing line there is no front matter, and the text stays whole.
    const QString open = QStringLiteral("---\ntitle: x\nno end\n");
    // Without a closing line, the function returns an empty map and hands back the whole text as
    // the body.
    EXPECT_TRUE(exchange::splitFrontMatter(open, &body).isEmpty());
    EXPECT_EQ(body, open);

    // In every case the slug is lowercased, trimmed, and has spaces turned into hyphens.
    // Punctuation is dropped without merging hyphens: " & " leaves "--". Non-ASCII letters such as
    // Ü are kept, lowercased.
    const struct {
        const char16_t* heading;
        const char16_t* slug;
    } slugs[] = {
        {u"Page view", u"page-view"},
        {u"  Links, anchors & attachments! ", u"links-anchors--attachments"},
        {u"Über die Dateien", u"über-die-dateien"},
        {u"kvrtool build-kvr", u"kvrtool-build-kvr"},
    };
    for (const auto& s : slugs)
        EXPECT_EQ(exchange::headingSlug(QString::fromUtf16(s.heading)), QString::fromUtf16(s.slug));
}

}  // namespace
