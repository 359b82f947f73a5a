/*
 * Tests for TreeModel over a small fixture tree: levels are read lazily, edits go through the
 * NodeStore and show up in the model, and drop positions map to placements. Dragging nodes and
 * dropping attachment rows are covered, as is a read-only file. The fixture builds the tree and
 * then reloads the model, attaching a QAbstractItemModelTester after each reload so the tester
 * watches every later signal. Indexes below the top level exist only after their ancestors' levels
 * have been fetched, which loaded() does from the root down.
 */
#include "TreeTestSupport.h"

#include "attachments/AttachTransfer.h"
#include "tree/TreeModel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

using namespace kv;
using kv::test::childNames;

namespace {

class TreeModelTest : public test::KnowledgeBaseFixture {
protected:
    // Top level: F (folder: f1, f2 (folder: g)), D (document), E (folder, empty).
    void SetUp() override {
        KnowledgeBaseFixture::SetUp();
        // The IDs are kept in the fields below so that the tests can compare row orders by ID.
        f = folder(RootNodeId, QStringLiteral("F"));
        f1 = note(f, QStringLiteral("f1"));
        f2 = folder(f, QStringLiteral("f2"));
        g = note(f2, QStringLiteral("g"));
        d = note(RootNodeId, QStringLiteral("D"));
        e = folder(RootNodeId, QStringLiteral("E"));
        reloadWatched();
    }
    // The tester runs its checks, fetchMore included, whenever the model resets; Qt 6.4's tester
    // counts an insertion made from its own reset handler as overlapping the reset, so it is
    // attached after each reload.
    void reloadWatched() {
        tester.reset();
        model.reload(QStringLiteral("tree"));
        // Fatal mode ends the test at the tester's first inconsistency.
        tester =
            std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // The ancestor chain is fetched from its last entry down to its second, so each level exists
    // before the level under it is asked for. For g, this must cover the root, F and f2, since g's
    // index is valid afterwards.
    QModelIndex loaded(qint64 id) {
        auto chain = store.ancestorChain(id);
        for (qsizetype i = chain->size() - 1; i > 0; --i)
            model.ensureFetched(model.indexOfId(chain->at(i)));
        return model.indexOfId(id);
    }
    // Counts only the rows already loaded under parent; an unfetched level gives an empty list.
    QList<qint64> rowIds(const QModelIndex& parent) {
        QList<qint64> ids;
        for (int row = 0; row < model.rowCount(parent); ++row)
            ids << TreeModel::idOf(model.index(row, 0, parent));
        return ids;
    }

    TreeModel model{store};
    // Declared after model, so it is destroyed first while the model it watches still exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
    qint64 f = 0, f1 = 0, f2 = 0, g = 0, d = 0, e = 0;
};

TEST_F(TreeModelTest, ReadsEachLevelOnlyWhenNeeded) {
    tester.reset();  // the tester reads every level; this test is about not doing so
    model.reload(QStringLiteral("tree"));
    const QModelIndex root = model.rootIndex();
    // The top level holds a single row, the root item, which shows the name passed to reload.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(root.data().toString(), QStringLiteral("tree"));
    EXPECT_EQ(TreeModel::kindOf(root), NodeKind::Root);
    EXPECT_EQ(TreeModel::idOf(root), RootNodeId);
    EXPECT_TRUE(model.hasChildren(root));
    // hasChildren already says yes while rowCount stays 0 until fetchMore reads the level.
    EXPECT_EQ(model.rowCount(root), 0);  // nothing read yet
    EXPECT_TRUE(model.canFetchMore(root));
    model.fetchMore(root);
    EXPECT_EQ(rowIds(root), (QList<qint64>{f, d, e}));
    EXPECT_FALSE(model.indexOfId(f1).isValid());  // below F: not read
    EXPECT_TRUE(model.hasChildren(model.indexOfId(f)));
    // E is an empty folder and D is a document: neither offers children, although neither level
    // was read.
    EXPECT_FALSE(model.hasChildren(model.indexOfId(e)));
    EXPECT_FALSE(model.hasChildren(model.indexOfId(d)));
    const QModelIndex gIndex = loaded(g);
    ASSERT_TRUE(gIndex.isValid());
    EXPECT_EQ(gIndex.parent(), model.indexOfId(f2));
    EXPECT_EQ(gIndex.data(TreeModel::KindRole).toInt(), int(NodeKind::Document));

    // A file without rows: the root item alone, without children.
    ASSERT_TRUE(store.deleteNodes({f, d, e}).ok());
    model.reload(QStringLiteral("empty"));
    EXPECT_FALSE(model.hasChildren(model.rootIndex()));
    EXPECT_FALSE(model.canFetchMore(model.rootIndex()));
}

TEST_F(TreeModelTest, EditsGoToTheStoreAndShowInTheModel) {
    // The tester watches every signal of these changes for consistency.
    const QModelIndex fIndex = loaded(f1).parent();
    // FirstChild under F puts the new node ahead of f1 in both the store and the model.
    auto made = model.insertNode(fIndex, Placement::FirstChild, NodeKind::Document, QStringLiteral("new"));
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(childNames(store, f), QStringLiteral("new f1 f2"));
    EXPECT_EQ(rowIds(fIndex).first(), TreeModel::idOf(*made));

    EXPECT_TRUE(model.setData(model.indexOfId(f1), QStringLiteral("renamed")));
    EXPECT_EQ(store.node(f1)->name, QStringLiteral("renamed"));
    EXPECT_EQ(model.indexOfId(f1).data().toString(), QStringLiteral("renamed"));
    // The root item cannot be renamed, and a title one character over MaxNodeTitleLength is
    // rejected.
    EXPECT_FALSE(model.setData(model.rootIndex(), QStringLiteral("file")));
    EXPECT_FALSE(model.setData(model.indexOfId(f1), QString(MaxNodeTitleLength + 1, QLatin1Char('x'))));

    ASSERT_TRUE(
        model.moveNodes({model.indexOfId(f1), model.indexOfId(d)}, model.indexOfId(e), Placement::LastChild).ok());
    EXPECT_EQ(rowIds(model.indexOfId(e)), (QList<qint64>{f1, d}));
    ASSERT_TRUE(model.moveDown({model.indexOfId(f1)}).ok());
    EXPECT_EQ(rowIds(model.indexOfId(e)), (QList<qint64>{d, f1}));
    ASSERT_TRUE(model.moveNodes({model.indexOfId(f1)}, model.indexOfId(f), Placement::Before).ok());
    EXPECT_EQ(rowIds(model.rootIndex()), (QList<qint64>{f1, f, e}));

    // g already lies inside F, so it goes with F and deleting both is accepted.
    ASSERT_TRUE(model.deleteNodes({model.indexOfId(f), model.indexOfId(g)}).ok());
    EXPECT_EQ(rowIds(model.rootIndex()), (QList<qint64>{f1, e}));
    EXPECT_FALSE(model.indexOfId(g).isValid());
    EXPECT_EQ(store.node(g).error().code, NotFound);

    // Refused by the store: nothing changes in the model either.
    EXPECT_FALSE(model.moveNodes({model.indexOfId(e)}, model.indexOfId(d), Placement::LastChild).ok());
    EXPECT_EQ(rowIds(model.indexOfId(e)), (QList<qint64>{d}));
}

TEST(DropPlacement, FollowsTheDropPositionAndTheTargetKind) {
    struct Case {
        DropPosition position;
        NodeKind kind;
        Placement expected;
    };
    // A root target always gives LastChild. Dropping on a folder adds a last child, while dropping
    // on a document places the node after it.
    const Case cases[] = {
        {DropPosition::Above, NodeKind::Folder, Placement::Before},
        {DropPosition::On, NodeKind::Folder, Placement::LastChild},
        {DropPosition::Below, NodeKind::Folder, Placement::After},
        {DropPosition::Above, NodeKind::Document, Placement::Before},
        {DropPosition::On, NodeKind::Document, Placement::After},
        {DropPosition::Below, NodeKind::Document, Placement::After},
        {DropPosition::Above, NodeKind::Root, Placement::LastChild},
        {DropPosition::On, NodeKind::Root, Placement::LastChild},
        {DropPosition::Below, NodeKind::Root, Placement::LastChild},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(dropPlacement(tc.position, tc.kind), tc.expected) << int(tc.position) << " " << int(tc.kind);
}

TEST_F(TreeModelTest, DropsMoveTheDraggedNodes) {
    loaded(g);
    struct Case {
        const char* name;
        std::function<std::pair<int, QModelIndex>()> where;  // row and parent as the view gives them
        qint64 parent;
        QList<qint64> expected;
    };
    // Each case drags D, then moves it back after F, so every case starts from the root order F,
    // D, E. Row -1 means a drop on the parent item itself. Row 0 under F lands before f1, and row
    // 2, past F's two children, lands after f2.
    const Case cases[] = {
        {"on a folder: last child", [&] { return std::pair(-1, model.indexOfId(f)); }, f, {f1, f2, d}},
        {"on a document: after it", [&] { return std::pair(-1, model.indexOfId(f1)); }, f, {f1, d, f2}},
        {"above a node: before it", [&] { return std::pair(0, model.indexOfId(f)); }, f, {d, f1, f2}},
        {"below the last: after it", [&] { return std::pair(2, model.indexOfId(f)); }, f, {f1, f2, d}},
        {"on the root item: last", [&] { return std::pair(-1, model.rootIndex()); }, RootNodeId, {f, e, d}},
        {"outside every item: root", [&] { return std::pair(-1, QModelIndex()); }, RootNodeId, {f, e, d}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::unique_ptr<QMimeData> data(model.mimeData({model.indexOfId(d)}));
        ASSERT_TRUE(data);
        const auto [row, parent] = tc.where();
        ASSERT_TRUE(model.canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent));
        model.dropMimeData(data.get(), Qt::MoveAction, row, 0, parent);
        EXPECT_EQ(rowIds(model.indexOfId(tc.parent)), tc.expected);
        EXPECT_EQ(test::treeFault(kb), QString());
        ASSERT_TRUE(model.moveNodes({model.indexOfId(d)}, model.indexOfId(f), Placement::After).ok());  // back
    }

    // Several nodes arrive in display order, whatever order they were selected in.
    std::unique_ptr<QMimeData> two(model.mimeData({model.indexOfId(d), model.indexOfId(f1)}));
    // The selection was D then f1, but the nodes arrive in display order, f1 then D.
    model.dropMimeData(two.get(), Qt::MoveAction, -1, 0, model.indexOfId(e));
    EXPECT_EQ(rowIds(model.indexOfId(e)), (QList<qint64>{f1, d}));
    EXPECT_EQ(childNames(store, e), QStringLiteral("f1 D"));

    // Never into the dragged branch; never from elsewhere.
    std::unique_ptr<QMimeData> branch(model.mimeData({model.indexOfId(f)}));
    // f2 lies inside the dragged F, F is the dragged node itself, and copying is not offered for
    // nodes.
    EXPECT_FALSE(model.canDropMimeData(branch.get(), Qt::MoveAction, -1, 0, model.indexOfId(f2)));
    EXPECT_FALSE(model.canDropMimeData(branch.get(), Qt::MoveAction, -1, 0, model.indexOfId(f)));
    EXPECT_FALSE(model.canDropMimeData(branch.get(), Qt::CopyAction, -1, 0, model.indexOfId(e)));
    TreeModel other(store);
    other.reload(QStringLiteral("other"));
    // A second model refuses data produced by the first one.
    EXPECT_FALSE(other.canDropMimeData(branch.get(), Qt::MoveAction, -1, 0, other.rootIndex()));
    QMimeData forged;
    forged.setData(TreeModel::NodeListMimeType, "garbage");
    EXPECT_FALSE(model.canDropMimeData(&forged, Qt::MoveAction, -1, 0, model.indexOfId(e)));
}

TEST_F(TreeModelTest, AttachmentRowsAreTakenOnNotesOnly) {
    loaded(g);
    QMimeData rows;
    // The payload is an attachment transfer that names note d; whether the model accepts it
    // depends on the target and on the handler.
    rows.setData(QString::fromLatin1(kAttachItemsMime), encodeTransfer({QStringLiteral("kb.kvr"), d, false, {7, 8}}));
    auto can = [&](Qt::DropAction action, int row, const QModelIndex& parent) {
        return model.canDropMimeData(&rows, action, row, 0, parent);
    };
    EXPECT_FALSE(can(Qt::MoveAction, -1, model.indexOfId(f1)));  // nobody to hand them to

    QList<QPair<qint64, bool>> handed;  // (note, copy)
    // The handler records the receiving note and the copy flag, and reports success.
    model.setAttachDropHandler([&](const QMimeData* data, qint64 note, bool copy) {
        EXPECT_EQ(data, &rows);
        handed.append({note, copy});
        return true;
    });
    EXPECT_TRUE(can(Qt::MoveAction, -1, model.indexOfId(f1)));
    EXPECT_TRUE(can(Qt::CopyAction, -1, model.indexOfId(g)));
    EXPECT_TRUE(can(Qt::MoveAction, -1, model.indexOfId(d)));  // back to its own note's top level
    // Attachment rows are taken only by a drop directly on a note item, not on folders or the
    // root, outside every item, or between rows.
    const std::pair<const char*, std::pair<int, QModelIndex>> refused[] = {
        {"a folder", {-1, model.indexOfId(f)}},
        {"the root item", {-1, model.rootIndex()}},
        {"outside every item", {-1, QModelIndex()}},
        {"between nodes", {0, model.indexOfId(f)}},
    };
    for (const auto& [name, where] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(can(Qt::MoveAction, where.first, where.second));
        EXPECT_FALSE(model.dropMimeData(&rows, Qt::MoveAction, where.first, 0, where.second));
    }
    EXPECT_FALSE(can(Qt::LinkAction, -1, model.indexOfId(f1)));
    QMimeData damaged;
    damaged.setData(QString::fromLatin1(kAttachItemsMime), "garbage");
    EXPECT_FALSE(model.canDropMimeData(&damaged, Qt::MoveAction, -1, 0, model.indexOfId(f1)));

    // The handler makes the change; the model moves no node.
    model.dropMimeData(&rows, Qt::MoveAction, -1, 0, model.indexOfId(f1));
    model.dropMimeData(&rows, Qt::CopyAction, -1, 0, model.indexOfId(g));
    // Move arrives as copy false and Copy as copy true, and F's children are unchanged.
    EXPECT_EQ(handed, (QList<QPair<qint64, bool>>{{f1, false}, {g, true}}));
    EXPECT_EQ(rowIds(model.indexOfId(f)), (QList<qint64>{f1, f2}));

    // The handler is still set, so the refusal after reopening comes from the file being
    // read-only.
    reopen(true);
    reloadWatched();
    EXPECT_FALSE(can(Qt::MoveAction, -1, loaded(f1)));
}

// Opened read-only, nodes stay selectable, but the model offers no editing, dragging or dropping,
// and setData leaves the stored name unchanged.
TEST_F(TreeModelTest, ReadOnlyModelOffersNoEditingOrDragging) {
    reopen(true);
    reloadWatched();
    const QModelIndex fIndex = loaded(f1).parent();
    const Qt::ItemFlags flags = model.flags(fIndex);
    EXPECT_TRUE(flags & Qt::ItemIsSelectable);
    EXPECT_FALSE(flags & (Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled));
    EXPECT_FALSE(model.flags(model.rootIndex()) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(fIndex, QStringLiteral("x")));
    EXPECT_EQ(store.node(f)->name, QStringLiteral("F"));
}

}  // namespace
