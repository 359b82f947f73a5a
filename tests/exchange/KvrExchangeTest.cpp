/*
 * Exercises export to and import from .kvr files between knowledge bases. It checks what an export
 * keeps (ids, texts, attachments, encryption) and how an import renumbers nodes and attachments
 * and rewrites links to copied items. It also covers where branches land for each placement,
 * cancellation part way, undo, and failing sources that must leave the target unchanged. The
 * fixture fills a source with a folder of two linked notes, a note outside it and attachments on
 * Intro. Branches are described as name, kind and depth triples, so whole trees compare in one
 * check.
 */
#include "ExchangeTestSupport.h"

#include "exchange/ImportCommand.h"
#include "exchange/KvrExport.h"
#include "exchange/KvrImport.h"
#include "store/Progress.h"
#include "tree/NodeCommands.h"

#include <QUndoStack>

using namespace kv;
using namespace kv::test;

namespace {

const QString kPicture = QStringLiteral("PNGDATA-of-the-picture");
// At 44 bytes and a piece size of 8, this document is split into 6 pieces.
const QByteArray kDocument = "the attached document, longer than one piece";

// A source with two linked notes below a folder, and a note outside the folder:
//   Manual/ Intro (picture, a folder "docs" with a file in pieces), Guide;  Outside
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(source.OpenKnowledgeBase(dir.file(QStringLiteral("source.kvr")), newFilePrompts()).ok());
        NodeStore nodes(source);
        manual = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, QStringLiteral("Manual"), 1)
                     .valueOr({})
                     .id;
        intro = nodes.InsertNode(manual, Placement::LastChild, NodeKind::Document, QStringLiteral("Intro"), 2)
                    .valueOr({})
                    .id;
        guide = nodes.InsertNode(manual, Placement::LastChild, NodeKind::Document, QStringLiteral("Guide"), 3)
                    .valueOr({})
                    .id;
        outside = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, QStringLiteral("Outside"), 4)
                      .valueOr({})
                      .id;
        AttachStore attachments(source);
        attachments.setPieceBytes(8);  // the document is stored in continuation rows
        pictureId =
            attachments.AttachFile(intro, 0, writeFile(dir, QStringLiteral("pic.png"), kPicture.toUtf8())).valueOr(0);
        docsId = attachments.CreateAttachFolder(intro, 0, QStringLiteral("docs"), 0).valueOr(0);
        documentId =
            attachments.AttachFile(intro, docsId, writeFile(dir, QStringLiteral("notes.txt"), kDocument)).valueOr(0);
        ASSERT_GT(documentId, 0);

        // Intro's body links to Guide with an anchor, to Outside, to the picture, to Guide inside
        // a table cell and to a web address. Its header links to Guide, and its footer links to
        // the document in "docs".
        writeNote(source, intro,
                  link(nodeTarget(guide, QStringLiteral("#part2"))) + link(nodeTarget(outside)) +
                      picture(attachTarget(pictureId, ".png")) + tableCell(link(nodeTarget(guide))) +
                      link(QStringLiteral("https://example.org/")),
                  link(nodeTarget(guide)), link(attachTarget(documentId, ".txt")));
        // Guide links back to Intro and up to its folder, Manual.
        writeNote(source, guide, link(nodeTarget(intro)) + link(nodeTarget(manual)));
    }

    // Builds "Node:\" followed by the id and anchor, e.g. "Node:\3#part2" for id 3 with "#part2".
    static QString nodeTarget(qint64 id, const QString& anchor = {}) {
        return QStringLiteral("Node:\\%1%2").arg(id).arg(anchor);
    }
    static QString attachTarget(qint64 id, const char* extension) {
        return QStringLiteral("Attach:\\%1%2").arg(id).arg(QLatin1String(extension));
    }

    // Opens (creating) another knowledge base of the test folder.
    void openTarget(KnowledgeBase& kb, const QString& name, const OpenPrompts& prompts = newFilePrompts()) {
        const Status opened = kb.OpenKnowledgeBase(dir.file(name), prompts);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().message);
    }

    TempDir dir;
    KnowledgeBase source;
    qint64 manual = 0, intro = 0, guide = 0, outside = 0;
    qint64 pictureId = 0, docsId = 0, documentId = 0;
};

// The kind is kept as an int so lists compare with the defaulted ==, which checks all three
// fields. In the expected lists the folder Manual shows kind 0 and notes kind 1.
struct NodeShape {
    QString name;
    int kind;
    int depth;
    bool operator==(const NodeShape&) const = default;
};

// The branch below `parentId` depth first, with each node's depth.
QList<NodeShape> shapeOf(KnowledgeBase& kb, qint64 parentId, int depth = 0) {
    QList<NodeShape> shape;
    for (const NodeRecord& node : NodeStore(kb).children(parentId).valueOr({})) {
        shape.append({node.name, int(node.kind), depth});
        shape += shapeOf(kb, node.id, depth + 1);
    }
    return shape;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first child with that name wins, and -1 means none has it.
qint64 childNamed(KnowledgeBase& kb, qint64 parentId, const QString& name) {
    for (const NodeRecord& node : NodeStore(kb).children(parentId).valueOr({}))
        if (node.name == name)
            return node.id;
    return -1;
}

TEST_F(ExchangeTest, ExportKeepsIdentitiesAndImportRewritesEveryLink) {
    KvrExport exporter(source);
    const QString exported = dir.file(QStringLiteral("manual.kvr"));
    // Exports with password "secret" and cipher code 6. The three nodes written are Manual, Intro
    // and Guide.
    auto written = exporter.run({manual}, exported, NewPassword{QStringLiteral("secret"), 6});
    ASSERT_TRUE(written.ok()) << qPrintable(written.error().message);
    EXPECT_EQ(written->nodes, 3);

    // The exported file: same ids, texts and attachments, encrypted with the chosen cipher.
    KnowledgeBase copy;
    OpenPrompts prompts;
    prompts.askPassword = [](const QString&) { return std::optional<QString>(QStringLiteral("secret")); };
    openTarget(copy, QStringLiteral("manual.kvr"), prompts);
    EXPECT_TRUE(copy.isEncrypted());
    EXPECT_EQ(copy.cipherCode(), 6);
    EXPECT_EQ(NodeStore(copy).node(intro).valueOr({}).name, QStringLiteral("Intro"));
    EXPECT_EQ(NodeStore(copy).node(manual).valueOr({}).parentId, RootNodeId);
    // Outside was not in the branch, so its id is absent from the copy, even though Intro still
    // links to it.
    EXPECT_FALSE(NodeStore(copy).node(outside).ok());
    EXPECT_EQ(linksOf(copy, intro), linksOf(source, intro));
    EXPECT_EQ(AttachStore(copy).ReadAttachBytes(documentId).valueOr({}), kDocument);
    EXPECT_EQ(copy.ReadInfo(QStringLiteral("FocusID")), QStringLiteral("0"));
    ASSERT_TRUE(copy.CloseKnowledgeBase().ok());

    // Imported into a knowledge base that has notes of its own, below one of them.
    KnowledgeBase target;
    openTarget(target, QStringLiteral("target.kvr"));
    NodeStore nodes(target);
    const qint64 home = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, "Home", 1).valueOr({}).id;
    ASSERT_TRUE(nodes.InsertNode(home, Placement::LastChild, NodeKind::Document, "Mine", 1).ok());
    KvrImport kvrImport(target);
    kvrImport.setPasswordPrompt([](const QString&) { return std::optional<QString>(QStringLiteral("secret")); });
    // The bytes are taken before the import so the check afterwards can show the file was never
    // written.
    const QByteArray sourceBytes = fileBytes(exported);
    auto imported = kvrImport.run(exported, home, Placement::LastChild);
    ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().message);
    EXPECT_FALSE(imported->cancelled);
    EXPECT_EQ(fileBytes(exported), sourceBytes);  // the source is only read
    ASSERT_EQ(imported->tops.size(), 1);
    // The only top is Manual, and nodeMap pairs each of the 3 source ids with its new id.
    EXPECT_EQ(imported->nodeMap.size(), 3);

    EXPECT_EQ(shapeOf(target, home),
              (QList<NodeShape>{{"Mine", 1, 0}, {"Manual", 0, 0}, {"Intro", 1, 1}, {"Guide", 1, 1}}));
    const qint64 newManual = imported->tops.first();
    const qint64 newIntro = childNamed(target, newManual, "Intro");
    const qint64 newGuide = childNamed(target, newManual, "Guide");
    // The target already holds Home and Mine, so the imported ids differ from the source ids.
    ASSERT_NE(newIntro, intro);

    // Attachments: new ids, the folder kept, the content (in pieces) whole.
    AttachStore attachments(target);
    const auto top = attachments.ListAttachRecords(newIntro, 0).valueOr({});
    ASSERT_EQ(top.size(), 2);
    qint64 newPicture = 0, newDocs = 0;
    // Intro has exactly one file and one folder at its top level, so each record fills whichever
    // id matches its kind.
    for (const auto& [id, record] : top)
        (record.isFolder() ? newDocs : newPicture) = id;
    EXPECT_EQ(attachments.ReadAttachBytes(newPicture).valueOr({}), kPicture.toUtf8());
    const auto inDocs = attachments.ListAttachRecords(newIntro, newDocs).valueOr({});
    ASSERT_EQ(inDocs.size(), 1);
    const qint64 newDocument = inDocs.first().first;
    EXPECT_EQ(inDocs.first().second.name, QStringLiteral("notes.txt"));
    EXPECT_EQ(attachments.ReadAttachBytes(newDocument).valueOr({}), kDocument);

    // Links: to copied notes and attachments rewritten (anchors kept, tables, header and footer
    // included); to a note that was not copied, and to the web, unchanged.
    EXPECT_EQ(linksOf(target, newIntro),
              (QStringList{nodeTarget(newGuide, "#part2"), nodeTarget(outside), attachTarget(newPicture, ".png"),
                           nodeTarget(newGuide), QStringLiteral("https://example.org/")}));
    EXPECT_EQ(linksOf(target, newIntro, "header"), QStringList{nodeTarget(newGuide)});
    EXPECT_EQ(linksOf(target, newIntro, "footer"), QStringList{attachTarget(newDocument, ".txt")});
    EXPECT_EQ(linksOf(target, newGuide), (QStringList{nodeTarget(newIntro), nodeTarget(newManual)}));
}

TEST_F(ExchangeTest, ExportListTakesEachBranchOnceAndNumbersTheTops) {
    struct Case {
        const char* what;
        QList<qint64> list;
        QList<NodeShape> shape;
    };
    // A note whose folder is also listed is dropped, since the folder brings it. The root stands
    // for every top-level node and absorbs Guide. Id 999 has no node and is skipped, and Guide
    // then becomes its own top after Outside, as in the list.
    const QList<Case> cases{
        {"folder and its note", {intro, manual}, {{"Manual", 0, 0}, {"Intro", 1, 1}, {"Guide", 1, 1}}},
        {"the root item", {guide, RootNodeId}, {{"Manual", 0, 0}, {"Intro", 1, 1}, {"Guide", 1, 1}, {"Outside", 1, 0}}},
        {"two tops and a missing id", {outside, 999, guide}, {{"Outside", 1, 0}, {"Guide", 1, 0}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QStringLiteral("out%1.kvr").arg(++n));
        auto written = KvrExport(source).run(c.list, path, NewPassword{});
        ASSERT_TRUE(written.ok()) << qPrintable(written.error().message);
        KnowledgeBase copy;
        openTarget(copy, QFileInfo(path).fileName());
        EXPECT_EQ(shapeOf(copy, RootNodeId), c.shape);
        // The tops are numbered 0, 1, ... in the order of the list.
        int expected = 0;
        for (const NodeRecord& top : NodeStore(copy).children(RootNodeId).valueOr({}))
            EXPECT_EQ(top.idx, expected++);
    }
}

TEST_F(ExchangeTest, ImportPlacementsKeepTheSourceOrder) {
    const QString exported = dir.file(QStringLiteral("two.kvr"));
    ASSERT_TRUE(KvrExport(source).run({outside, manual}, exported, NewPassword{}).ok());
    struct Case {
        Placement placement;
        const char* order;
    };
    // The target is A B C, with B holding "child", and Outside and Manual are imported relative to
    // B. Before and After put them around B at the top level, in source order, while the child
    // placements put them inside B, first or last.
    const Case cases[] = {{Placement::Before, "A Outside Manual B C"},
                          {Placement::After, "A B Outside Manual C"},
                          {Placement::FirstChild, "A B C"},
                          {Placement::LastChild, "A B C"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.placement));
        KnowledgeBase target;
        openTarget(target, QStringLiteral("place%1.kvr").arg(++n));
        NodeStore nodes(target);
        QList<qint64> ids;
        for (const char* name : {"A", "B", "C"})
            ids << nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, name, 1).valueOr({}).id;
        ASSERT_TRUE(nodes.InsertNode(ids[1], Placement::LastChild, NodeKind::Document, "child", 1).ok());
        auto imported = KvrImport(target).run(exported, ids[1], c.placement);
        ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().message);
        QStringList top, below;
        for (const NodeRecord& node : nodes.children(RootNodeId).valueOr({}))
            top << node.name;
        for (const NodeRecord& node : nodes.children(ids[1]).valueOr({}))
            below << node.name;
        EXPECT_EQ(top.join(' '), QString::fromLatin1(c.order));
        EXPECT_EQ(below.join(' '), c.placement == Placement::FirstChild  ? QStringLiteral("Outside Manual child")
                                   : c.placement == Placement::LastChild ? QStringLiteral("child Outside Manual")
                                                                         : QStringLiteral("child"));
        // B's children, old and imported alike, must be numbered 0, 1, ... without gaps, and so
        // must the top-level nodes below.
        for (const QString& parentName : {QStringLiteral("B")}) {
            int expected = 0;
            for (const NodeRecord& node : nodes.children(childNamed(target, RootNodeId, parentName)).valueOr({}))
                EXPECT_EQ(node.idx, expected++);
        }
        int expected = 0;
        for (const NodeRecord& node : nodes.children(RootNodeId).valueOr({}))
            EXPECT_EQ(node.idx, expected++);
    }
}

// Answers "cancelled" once the position reached `limit` (two steps per copied node).
class CancelAfter : public Progress {
public:
    explicit CancelAfter(qint64 limit) : m_limit(limit) {}
    void setPosition(qint64 position) override { m_position = position; }
    // Only the last position set is compared with the limit; the number of calls is not counted.
    bool isCancelled() const override { return m_position >= m_limit; }

private:
    qint64 m_limit;
    qint64 m_position = 0;
};

TEST_F(ExchangeTest, CancelledImportKeepsWholeNodesAndCanBeUndone) {
    // The row count is read before closing, since the import later opens the source by its path.
    const qint64 sourceRows = rowCount(source, "ATTACH");
    const QString sourcePath = source.path();
    ASSERT_TRUE(source.CloseKnowledgeBase().ok());  // one connection per file in a process
    KnowledgeBase target;
    openTarget(target, QStringLiteral("target.kvr"));
    CancelAfter progress(4);  // Manual and Intro, then stop
    KvrImport kvrImport(target);
    kvrImport.setProgress(progress);
    auto imported = kvrImport.run(sourcePath, RootNodeId, Placement::LastChild);
    ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().message);
    EXPECT_TRUE(imported->cancelled);
    // Only Manual and Intro arrive, and the run still returns ok with `cancelled` set.
    EXPECT_EQ(shapeOf(target, RootNodeId), (QList<NodeShape>{{"Manual", 0, 0}, {"Intro", 1, 1}}));
    // Intro came with all its attachment rows (its content pieces too), nothing without a note.
    EXPECT_EQ(rowCount(target, "ATTACH"), sourceRows);
    EXPECT_EQ(database(target)
                  .queryInt("SELECT count(*) FROM ATTACH WHERE ParentID NOT IN (SELECT ID FROM NODE)", -1)
                  .valueOr(-1),
              0);
    // Intro's link to Guide, which was not copied, names an id that no later node gets.
    const qint64 newIntro = imported->nodeMap.value(intro);
    const QString toGuide = linksOf(target, newIntro).value(0);
    ASSERT_TRUE(toGuide.startsWith(QStringLiteral("Node:\\"))) << qPrintable(toGuide);
    const qint64 plannedGuide = toGuide.mid(6).section(u'#', 0, 0).toLongLong();
    EXPECT_FALSE(imported->nodeMap.contains(guide));
    // A node inserted afterwards gets a larger id than the planned one, so the dangling link
    // cannot point to a later note. The probe node is then deleted so the undo check sees only the
    // import.
    const qint64 later =
        NodeStore(target).InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, "Later", 1).valueOr({}).id;
    EXPECT_GT(later, plannedGuide);
    ASSERT_TRUE(NodeStore(target).deleteNodes({later}).ok());

    // The import as an undo step: undo takes the branch away, redo brings it back.
    QUndoStack stack;
    // QUndoStack::push calls redo at once; the command is handed the tops the import already
    // created.
    stack.push(new ImportNodesCommand(target, nullptr, imported->tops, RootNodeId));
    ASSERT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_TRUE(shapeOf(target, RootNodeId).isEmpty());
    stack.redo();
    // Redo brings back both nodes, Manual and Intro.
    EXPECT_EQ(shapeOf(target, RootNodeId).size(), 2);
}

TEST_F(ExchangeTest, BadSourcesLeaveTheOpenFileAsItWas) {
    KnowledgeBase target;
    openTarget(target, QStringLiteral("target.kvr"));
    ASSERT_TRUE(NodeStore(target).InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, "Mine", 1).ok());
    const auto before = shapeOf(target, RootNodeId);
    const qint64 attachBefore = rowCount(target, "ATTACH");

    const QString encrypted = dir.file(QStringLiteral("locked.kvr"));
    // This export is encrypted with password "right" and cipher code 1; the next one is an
    // unencrypted copy of the whole tree.
    ASSERT_TRUE(KvrExport(source).run({manual}, encrypted, NewPassword{QStringLiteral("right"), 1}).ok());
    const QString damaged = dir.file(QStringLiteral("damaged.kvr"));
    ASSERT_TRUE(KvrExport(source).run({RootNodeId}, damaged, NewPassword{}).ok());
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Every seventh byte from offset 100 on is XORed with 0x5a, while the first 100 bytes stay
        // as they were. The file then reports Damaged rather than NotAKnowledgeBase.
        for (qsizetype i = 100; i < bytes.size(); i += 7)
            bytes[i] = char(bytes[i] ^ 0x5a);
        file.seek(0);
        file.write(bytes);
    }
    struct Case {
        const char* what;
        QString path;
        std::optional<QString> password;
        int code;
    };
    // Each source expects its own error code. For the wrong password the prompt answers "wrong"
    // first and nullopt after, so the run ends as PasswordCancelled.
    const QList<Case> cases{
        {"a text file", writeFile(dir, QStringLiteral("text.kvr"), "not a knowledge base"), {}, NotAKnowledgeBase},
        {"a damaged file", damaged, {}, Damaged},
        {"a wrong password", encrypted, QStringLiteral("wrong"), PasswordCancelled},
        {"the open file itself", target.path(), {}, InvalidArgument},
        {"a missing file", dir.file(QStringLiteral("none.kvr")), {}, NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvrImport kvrImport(target);
        int asked = 0;
        kvrImport.setPasswordPrompt(
            [&](const QString&) { return ++asked == 1 ? c.password : std::optional<QString>(); });
        auto imported = kvrImport.run(c.path, RootNodeId, Placement::LastChild);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().code, c.code) << qPrintable(imported.error().message);
        // After each failure, the tree and the attachment row count match the state before it.
        EXPECT_EQ(shapeOf(target, RootNodeId), before);
        EXPECT_EQ(rowCount(target, "ATTACH"), attachBefore);
    }
    // The file the failures left alone still takes an import.
    KvrImport kvrImport(target);
    kvrImport.setPasswordPrompt([](const QString&) { return std::optional<QString>(QStringLiteral("right")); });
    ASSERT_TRUE(kvrImport.run(encrypted, RootNodeId, Placement::LastChild).ok());
    // The three exported nodes, Manual, Intro and Guide, arrive.
    EXPECT_EQ(shapeOf(target, RootNodeId).size(), before.size() + 3);
}

TEST_F(ExchangeTest, ExportRefusesTheOpenFileAndReplacesAnOldOne) {
    // Exporting onto the source's own path is refused with InvalidArgument, and the source keeps
    // its 4 nodes.
    auto onItself = KvrExport(source).run({manual}, source.path(), NewPassword{});
    ASSERT_FALSE(onItself.ok());
    EXPECT_EQ(onItself.error().code, InvalidArgument);
    EXPECT_EQ(shapeOf(source, RootNodeId).size(), 4);

    // An existing file at the chosen path that is not a knowledge base is replaced by the export.
    const QString path = writeFile(dir, QStringLiteral("old.kvr"), "an old file");
    auto written = KvrExport(source).run({guide}, path, NewPassword{});
    ASSERT_TRUE(written.ok()) << qPrintable(written.error().message);
    KnowledgeBase copy;
    openTarget(copy, QStringLiteral("old.kvr"));
    EXPECT_EQ(shapeOf(copy, RootNodeId), (QList<NodeShape>{{"Guide", 1, 0}}));
}

}  // namespace
