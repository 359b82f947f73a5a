/*
 * Tests importing .ctd, .ctb and archived .ctd files into a knowledge base through CherryImport.
 * Before each test the fixture class adds an "Existing" note under the root, and it writes fixture
 * trees in the form the file extension names. Each test imports a file, then inspects the
 * resulting nodes through the store and through note bodies loaded into a QTextDocument the way
 * the editor shows them. The helpers find text, blocks, pictures and tables in that document and
 * read attachment ids from names. Failure cases check that the knowledge base stays unchanged, and
 * a Progress subclass drives cancellation.
 */
#include "CherryFixture.h"
#include "archive/CraftedArchives.h"
#include "tree/TreeTestSupport.h"

#include "attachments/AttachStore.h"
#include "editor/insert/InsertCommands.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteText.h"
#include "exchange/cherry/CherryImport.h"
#include "store/Progress.h"

#include <QFile>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

using namespace kv;
using namespace kv::exchange::cherry;

namespace {

// True only when the file opened and every byte was written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The body of a note as the editor would show it.
std::unique_ptr<QTextDocument> noteBody(KnowledgeBase& kb, qint64 id) {
    // Reads the stored text, parses it into a note and loads its HTML with its layout. A missing
    // or unreadable body records a test failure and returns an empty document, so the caller can
    // go on.
    auto doc = std::make_unique<QTextDocument>();
    auto blob = editor::ReadNoteText(kb, id);
    EXPECT_TRUE(blob.ok());
    auto note = editor::LoadNoteDocument(blob.valueOr({}));
    EXPECT_TRUE(note.ok()) << "note " << id << " has no readable body";
    if (note)
        editor::loadHtmlInto(*doc, note->bodyHtml, note->layout);
    return doc;
}

// The format of the first fragment holding `text`.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    // Searches fragment by fragment, so the text must lie within one uniformly formatted fragment.
    // A string that spans two formats is not found; the search then adds a failure and returns a
    // default format.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    ADD_FAILURE() << "no text " << qPrintable(text);
    return {};
}

// The paragraph-level counterpart of formatOf, used for block formats such as alignment and the
// code background.
QTextBlock blockWith(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b;
    ADD_FAILURE() << "no paragraph with " << qPrintable(text);
    return {};
}

// Collects inline images in document order. A file attachment shown as linked text is not an image
// format and is left out.
QList<QTextImageFormat> pictures(const QTextDocument& doc) {
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out << it.fragment().charFormat().toImageFormat();
    return out;
}

// A cursor at each block's start reports the table that encloses it, so the first block inside any
// table yields that table.
QTextTable* firstTable(QTextDocument& doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (auto* table = qobject_cast<QTextTable*>(QTextCursor(b).currentTable()))
            return table;
    return nullptr;
}

bool isMonospace(const QTextCharFormat& format) {
    // Compares the format's font families with the system fixed-width font family, which the
    // checks below expect on code and monospace runs.
    return format.fontFamilies().toStringList().contains(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

qint64 attachIdOf(const QString& name) {
    const QString rest = name.mid(QStringLiteral("Attach:\\").size());
    return rest.left(rest.indexOf(QLatin1Char('.'))).toLongLong();
}

class CherryImportTest : public test::KnowledgeBaseFixture {
protected:
    void SetUp() override {
        KnowledgeBaseFixture::SetUp();
        // Every test starts with one note under the root, so placement before it and sibling order
        // can be checked.
        existing = note(RootNodeId, QStringLiteral("Existing"));
    }
    // Each call makes a fresh importer with empty new-note settings, so imports share no importer
    // state.
    Result<CherryImportResult> importFile(const QString& path, qint64 target, Placement placement) {
        CherryImport import(kb);
        import.setNewNoteSettings({});
        return import.importFile(path, target, placement);
    }
    QString write(const QString& name, const QList<test::CherryNode>& tops) {
        const QString path = dir.file(name);
        // The extension picks the writer: a .ctb name gets the SQLite form, and any other name
        // gets the XML text.
        if (name.endsWith(QLatin1String(".ctb")))
            EXPECT_TRUE(test::writeCherryDatabase(path, tops));
        else
            EXPECT_TRUE(writeBytes(path, test::cherryXml(tops).toUtf8()));
        return path;
    }
    qint64 existing = 0;
};

// The same content as XML and as SQLite, and the XML inside an archive, gives the same notes.
TEST_F(CherryImportTest, EveryFormImportsTheFixtureIntoNotesThatLookLikeIt) {
    const QString ctd = write(QStringLiteral("rich.ctd"), test::richFixture());
    const QString inArchive = dir.file(QStringLiteral("rich.ctz"));
    // The archive holds the same XML as its only entry, so all three files carry identical
    // content.
    ASSERT_TRUE(writeBytes(inArchive,
                           test::craftArchive({{"rich.ctd", test::cherryXml(test::richFixture()).toUtf8()}}, "7zip")));
    for (const QString& path : {ctd, write(QStringLiteral("rich.ctb"), test::richFixture()), inArchive}) {
        SCOPED_TRACE(qPrintable(path));
        // Placement::Before makes the import the sibling right above Existing, which the idx check
        // below confirms.
        auto imported = importFile(path, existing, Placement::Before);
        ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().message);
        ASSERT_EQ(imported->tops.size(), 1);
        // Four nodes rather than three: Top has children, so it becomes a folder plus a document
        // named Top that holds its own text, followed by Child and Code as documents.
        EXPECT_EQ(imported->nodeCount, 4);
        EXPECT_EQ(test::treeFault(kb), QString());

        // Top has children: a folder holding its text as a document of the same name first.
        const qint64 folderId = imported->tops.first();
        auto top = store.node(folderId);
        ASSERT_TRUE(top.ok());
        EXPECT_EQ(top->kind, NodeKind::Folder);
        EXPECT_EQ(top->parentId, RootNodeId);
        EXPECT_EQ(store.node(existing)->idx, top->idx + 1);
        auto children = store.children(folderId);
        ASSERT_TRUE(children.ok());
        ASSERT_EQ(children->size(), 3);
        QStringList names;
        for (const NodeRecord& child : *children) {
            names << child.name;
            EXPECT_EQ(child.kind, NodeKind::Document);
        }
        EXPECT_EQ(names, (QStringList{"Top", "Child", "Code"}));
        const qint64 topDoc = children->at(0).id, childDoc = children->at(1).id, codeDoc = children->at(2).id;

        auto doc = noteBody(kb, topDoc);
        EXPECT_EQ(formatOf(*doc, "bold").fontWeight(), QFont::Bold);
        EXPECT_TRUE(formatOf(*doc, "slanted").fontItalic());
        EXPECT_TRUE(formatOf(*doc, "slanted").fontUnderline());
        EXPECT_TRUE(formatOf(*doc, "gone").fontStrikeOut());
        EXPECT_FALSE(formatOf(*doc, "Plain").fontWeight() == QFont::Bold);
        EXPECT_EQ(formatOf(*doc, "Heading").fontPointSize(), 20);
        EXPECT_TRUE(blockWith(*doc, "Heading").blockFormat().alignment() & Qt::AlignHCenter);
        EXPECT_FALSE(blockWith(*doc, "colour").blockFormat().alignment() & Qt::AlignHCenter);
        EXPECT_EQ(formatOf(*doc, "colour").foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(formatOf(*doc, "colour").background().color(), QColor(0, 255, 0));
        EXPECT_TRUE(isMonospace(formatOf(*doc, "mono")));
        EXPECT_EQ(formatOf(*doc, "high").verticalAlignment(), QTextCharFormat::AlignSuperScript);

        // Links: web and file addresses as they are, a node link to the new note with its anchor,
        // a link to a node the file does not have stays plain text.
        EXPECT_EQ(formatOf(*doc, "web").anchorHref(), "https://example.org/a?b=1");
        EXPECT_EQ(formatOf(*doc, "disk").anchorHref(), "/tmp/some file.txt");
        // A node link points at the document made for id 2, with the anchor name after #.
        EXPECT_EQ(formatOf(*doc, "to child").anchorHref(), QStringLiteral("Node:\\%1#part2").arg(childDoc));
        // No node in the file has id 99, so the link is dropped and only its text stays.
        EXPECT_FALSE(formatOf(*doc, "dangling").isAnchor());
        EXPECT_TRUE(editor::AnchorNames(*doc).contains("top"));

        // The picture and the file are attachments of the note, named in the text.
        const QList<QTextImageFormat> shown = pictures(*doc);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().name().startsWith("Attach:\\")) << qPrintable(shown.first().name());
        EXPECT_TRUE(shown.first().name().endsWith(".png"));
        AttachStore attachments(kb);
        // The picture's id comes from its image name. Its stored bytes must equal a freshly
        // encoded 4 by 3 PNG and belong to the Top document.
        const qint64 pictureId = attachIdOf(shown.first().name());
        EXPECT_EQ(attachments.ReadAttachBytes(pictureId).valueOr({}), test::pngBytes(4, 3));
        EXPECT_EQ(attachments.AttachNoteOf(pictureId).valueOr({}), std::optional<qint64>(topDoc));
        // The file appears as linked text carrying its name. The link target is an Attach: name
        // ending in the original extension.
        const QString fileTarget = formatOf(*doc, "notes.txt").anchorHref();
        EXPECT_TRUE(fileTarget.startsWith("Attach:\\") && fileTarget.endsWith(".txt")) << qPrintable(fileTarget);
        EXPECT_EQ(attachments.ReadAttachBytes(attachIdOf(fileTarget)).valueOr({}), QByteArray("attached bytes\n"));
        EXPECT_EQ(attachments.GetAttach(attachIdOf(fileTarget)).valueOr({})->name, "notes.txt");

        // The table with its header row first, the code box as unbroken monospace lines.
        QTextTable* table = firstTable(*doc);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rows(), 3);
        EXPECT_EQ(table->columns(), 2);
        EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), "Head A");
        EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().block().text(), "r2b");
        const QTextBlock code = blockWith(*doc, "def f():");
        // A code box becomes monospace paragraphs with a light grey background, one per line, so
        // the second code line is the next block.
        EXPECT_EQ(code.blockFormat().background().color(), QColor(0xf2, 0xf2, 0xf2));
        EXPECT_TRUE(isMonospace(formatOf(*doc, "def f():")));
        EXPECT_EQ(code.next().text(), "    return 1");
        EXPECT_TRUE(blockWith(*doc, "end").isValid());
        // The objects keep their order: anchor, picture and file before the table, the code after.
        const QString plain = doc->toPlainText();
        // Plain-text positions prove the order: the text, then the anchor, picture and file, then
        // the table, then the code box, then "end".
        EXPECT_LT(plain.indexOf("dangling"), plain.indexOf("notes.txt"));
        EXPECT_LT(plain.indexOf("r2b"), plain.indexOf("def f():"));
        EXPECT_LT(plain.indexOf("return 1"), plain.indexOf("end"));

        // Offsets count a character beyond the BMP once: the anchor sits between "b" and "c".
        auto child = noteBody(kb, childDoc);
        EXPECT_EQ(editor::AnchorNames(*child), QStringList{"part2"});
        EXPECT_TRUE(
            child->toPlainText().startsWith(QStringLiteral("a\U0001F600b") + QChar(editor::kAnchorCarrier) + "c"))
            << qPrintable(child->toPlainText());
        EXPECT_EQ(formatOf(*child, "back").anchorHref(), QStringLiteral("Node:\\%1").arg(topDoc));
        // Code has python syntax, so its whole text comes out monospace.
        EXPECT_TRUE(isMonospace(formatOf(*noteBody(kb, codeDoc), "print('hi')")));

        // Deleting the imported folder restores the tree, so the next form imports into the same
        // state and the idx checks still hold.
        ASSERT_TRUE(store.deleteNodes({folderId}).ok());
    }
}

// An element of a later CherryTree this reader does not know takes its place in the counting, so
// the objects after it stay where they were.
TEST_F(CherryImportTest, UnknownObjectsKeepTheirPlace) {
    const QString path = dir.file(QStringLiteral("later.ctd"));
    // In the text "ab", the unknown element sits at offset 1 and the anchor at offset 2.
    ASSERT_TRUE(writeBytes(path,
                           "<?xml version=\"1.0\"?><cherrytree><node name=\"N\" unique_id=\"1\" "
                           "prog_lang=\"custom-colors\"><rich_text>ab</rich_text>"
                           "<future_thing char_offset=\"1\"><inner/></future_thing>"
                           "<encoded_png char_offset=\"2\" anchor=\"here\"/></node></cherrytree>"));
    auto imported = importFile(path, RootNodeId, Placement::LastChild);
    ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().message);
    // Counting the unknown element as one slot puts the anchor at offset 2 just before "b".
    // Without that slot, offset 2 would fall after "ab".
    EXPECT_EQ(noteBody(kb, imported->tops.first())->toPlainText(),
              QStringLiteral("a") + QChar(editor::kAnchorCarrier) + "b");
}

// A damaged or foreign file fails with a message naming it and leaves the knowledge base as it was.
TEST_F(CherryImportTest, ADamagedOrForeignFileChangesNothing) {
    const QByteArray good = test::cherryXml(test::richFixture()).toUtf8();
    QByteArray badBase64 = good;
    // Inserts characters outside the base64 alphabet at the start of the picture data; ASSERT_NE
    // confirms the pattern was found.
    badBase64.replace("link=\"\">iVBOR", "link=\"\">*not base64*iVBOR");
    ASSERT_NE(badBase64, good);
    const QString sqliteNotCherry = dir.file(QStringLiteral("other.ctb"));
    {
        SqliteDatabase other;
        ASSERT_TRUE(other.open(sqliteNotCherry, SqliteDatabase::Access::ReadWriteCreate).ok());
        ASSERT_TRUE(other.exec("CREATE TABLE node (x)").ok());
    }
    const QString ctb = write(QStringLiteral("good.ctb"), test::richFixture());
    QFile ctbFile(ctb);
    ASSERT_TRUE(ctbFile.open(QIODevice::ReadOnly));
    const QByteArray ctbBytes = ctbFile.readAll();

    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
    };
    // Each case pairs bytes with the code it should produce. Halves and thirds of valid files give
    // truncated content.
    const Case cases[] = {
        {"cut.ctd", good.left(good.size() / 2), Damaged},
        {"base64.ctd", badBase64, Damaged},
        {"page.ctd", "<?xml version=\"1.0\"?><html><body/></html>", NotAKnowledgeBase},
        {"noise.ctd", QByteArray("\x01\x02\x03 garbage", 12), NotAKnowledgeBase},
        {"empty.ctd", QByteArray(), NotAKnowledgeBase},
        {"cut.ctb", ctbBytes.left(ctbBytes.size() / 3), Damaged},
        {"noise.ctz", QByteArray("7z\xBC\xAF\x27\x1C", 6) + QByteArray(64, 'x'), Unsupported},
    };
    const QList<test::NodeRow> before = test::nodeRows(kb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        auto imported = importFile(path, RootNodeId, Placement::LastChild);
        ASSERT_FALSE(imported.ok());
        // NotAKnowledgeBase is also accepted for every case, besides the code named in the case.
        EXPECT_TRUE(imported.error().code == c.code || imported.error().code == NotAKnowledgeBase)
            << imported.error().code << " " << qPrintable(imported.error().message);
        // The message must name the file path, and the node rows must still match the snapshot
        // taken before any import.
        EXPECT_TRUE(imported.error().message.contains(path)) << qPrintable(imported.error().message);
        EXPECT_EQ(test::nodeRows(kb), before);
    }
    // A SQLite file whose node table lacks the expected columns counts as foreign rather than
    // damaged.
    auto foreign = importFile(sqliteNotCherry, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(foreign.ok());
    EXPECT_EQ(foreign.error().code, NotAKnowledgeBase);
    EXPECT_EQ(test::nodeRows(kb), before);
    EXPECT_EQ(test::attachCount(kb, 0), 0);
}

// Cancels once `after` nodes are done.
class CancelAfter : public Progress {
public:
    explicit CancelAfter(qint64 after) : m_after(after) {}
    void setPosition(qint64 position) override { m_position = position; }
    // Once the position the importer reports reaches m_after, every later check answers cancelled.
    bool isCancelled() const override { return m_position >= m_after; }

private:
    qint64 m_after;
    qint64 m_position = 0;
};

// A cancel keeps every node written before it whole: its text, its picture, and its links to
// nodes written before the cancel, even those that came later in the file than itself.
TEST_F(CherryImportTest, ACancelKeepsWholeNodesWithTheirLinks) {
    QList<test::CherryNode> tops;
    // Five top nodes, each with text, a link to the next id's anchor "a", and a picture. N5's link
    // names id 6, which no node has.
    for (int i = 1; i <= 5; ++i) {
        test::CherryNode node;
        node.id = i;
        node.name = QStringLiteral("N%1").arg(i);
        node.run(QStringLiteral("text %1 ").arg(i));
        node.run(QStringLiteral("next"), QStringLiteral("link=\"node %1 a\"").arg(i + 1));
        test::CherryObject picture;
        picture.kind = test::CherryObject::Picture;
        picture.data = test::pngBytes(2, 2);
        node.object(picture);
        tops << node;
    }
    const QString path = write(QStringLiteral("five.ctd"), tops);
    CancelAfter progress(3);
    CherryImport import(kb);
    import.setNewNoteSettings({});
    import.setProgress(progress);
    import.setBatchSize(2);
    auto imported = import.importFile(path, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().code, Cancelled);

    auto topLevel = store.children(RootNodeId);
    ASSERT_TRUE(topLevel.ok());
    ASSERT_EQ(topLevel->size(), 4);  // Existing, N1, N2, N3
    EXPECT_EQ(test::treeFault(kb), QString());
    for (int i = 1; i <= 3; ++i) {
        // Index 0 is Existing, so at(i) is Ni.
        const NodeRecord& made = topLevel->at(i);
        EXPECT_EQ(made.name, QStringLiteral("N%1").arg(i));
        auto doc = noteBody(kb, made.id);
        EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("text %1").arg(i)));
        // Each kept node owns exactly one ATTACH row with TYP 0, which comes from its picture.
        EXPECT_EQ(test::database(kb)
                      .queryInt("SELECT count(*) FROM ATTACH WHERE ParentID = ?1 AND TYP = 0", 0, made.id)
                      .valueOr(-1),
                  1);
        const QTextCharFormat link = formatOf(*doc, "next");
        // Links from N1 and N2 resolve to the next node, which was written after them but before
        // the cancel.
        if (i < 3)
            EXPECT_EQ(link.anchorHref(), QStringLiteral("Node:\\%1#a").arg(topLevel->at(i + 1).id));
        else
            EXPECT_FALSE(link.isAnchor());  // N4 was never made
    }
}

// Placement follows the tree's rules, and several top nodes keep their order; a node with
// children but no text is a folder alone, a read-only knowledge base is refused.
TEST_F(CherryImportTest, TopNodesLandInOrderAtThePlacement) {
    // Empty has a child but no text, so it becomes a folder with no document of its own. Leaf's
    // text is only whitespace.
    test::CherryNode empty;
    empty.id = 10;
    empty.name = QStringLiteral("Empty folder");
    test::CherryNode leaf;
    leaf.id = 11;
    leaf.name = QStringLiteral("Leaf");
    leaf.run(QStringLiteral("  \n"));
    empty.children = {leaf};
    test::CherryNode second;
    second.id = 12;
    second.name = QStringLiteral("Second");
    // Written as .ctb, so this test also covers the SQLite reader's ordering of several top nodes.
    const QString path = write(QStringLiteral("two.ctb"), {empty, second});

    const qint64 folderTarget = folder(RootNodeId, QStringLiteral("Target"));
    const qint64 inside = note(folderTarget, QStringLiteral("Inside"));
    // FirstChild puts both top nodes ahead of Inside, in file order.
    auto imported = importFile(path, folderTarget, Placement::FirstChild);
    ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().message);
    // Three nodes: the Empty folder, Leaf and Second, with no extra document for the Empty folder.
    EXPECT_EQ(imported->nodeCount, 3);
    EXPECT_EQ(store.children(folderTarget)->size(), 3);
    EXPECT_EQ(test::childNames(store, folderTarget), "Empty folder Second Inside");
    EXPECT_EQ(test::childNames(store, imported->tops.first()), "Leaf");
    EXPECT_EQ(store.node(imported->tops.first())->kind, NodeKind::Folder);
    // Two new siblings in front of Inside give it idx 2.
    EXPECT_EQ(store.node(inside)->idx, 2);
    EXPECT_EQ(test::treeFault(kb), QString());

    // reopen(true) reopens the knowledge base in a mode the import must refuse with ReadOnlyFile.
    reopen(true);
    auto refused = importFile(path, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ReadOnlyFile);
}

}  // namespace
