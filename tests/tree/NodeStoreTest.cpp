/*
 * Tests NodeStore, which reads and changes the NODE rows of a knowledge base. It inserts relative
 * to a target, renames, moves to a target or up and down among siblings, deletes branches with
 * their attachments, expands nodes and walks a node's ancestors. Each change is checked through
 * childNames for the resulting sibling order and through treeFault, which must stay empty. A
 * refused change, whether from a bad argument, an unknown id or a file reopened read-only, must
 * return an error code with a message and leave nodeRows as before. A chain ten thousand levels
 * deep and a damaged file test the ancestor walk at its limits.
 */
#include "TreeTestSupport.h"

#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <functional>

using namespace kv;
using kv::test::childNames;
using kv::test::nodeRows;
using kv::test::treeFault;

namespace {

class NodeStoreTest : public test::KnowledgeBaseFixture {
protected:
    // Top level: A (folder with a1, a2), B (document), C (folder, empty).
    void SetUp() override {
        KnowledgeBaseFixture::SetUp();
        a = folder(RootNodeId, QStringLiteral("A"));
        a1 = note(a, QStringLiteral("a1"));
        a2 = note(a, QStringLiteral("a2"));
        b = note(RootNodeId, QStringLiteral("B"));
        c = folder(RootNodeId, QStringLiteral("C"));
    }

public:
    qint64 a = 0, a1 = 0, a2 = 0, b = 0, c = 0;
};

TEST_F(NodeStoreTest, InsertPlacesTheNodeAndShiftsLaterSiblings) {
    struct Case {
        const char* name;
        // Member pointers pick the target and the expected parent from the fixture; a null parent
        // means the top level.
        qint64 NodeStoreTest::*target;
        Placement placement;
        qint64 NodeStoreTest::*parent;
        const char* expected;
    };
    const Case cases[] = {
        {"before B", &NodeStoreTest::b, Placement::Before, nullptr, "A N B C"},
        {"after B", &NodeStoreTest::b, Placement::After, nullptr, "A B N C"},
        {"after the last", &NodeStoreTest::c, Placement::After, nullptr, "A B C N"},
        {"first in A", &NodeStoreTest::a, Placement::FirstChild, &NodeStoreTest::a, "N a1 a2"},
        {"last in A", &NodeStoreTest::a, Placement::LastChild, &NodeStoreTest::a, "a1 a2 N"},
        {"into empty C", &NodeStoreTest::c, Placement::FirstChild, &NodeStoreTest::c, "N"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto made = store.InsertNode(this->*tc.target, tc.placement, NodeKind::Document, QStringLiteral("N"), 1.0);
        ASSERT_TRUE(made.ok()) << qPrintable(made.error().message);
        const qint64 parent = tc.parent ? this->*tc.parent : RootNodeId;
        EXPECT_EQ(made->parentId, parent);
        EXPECT_EQ(childNames(store, parent), QString::fromLatin1(tc.expected));
        EXPECT_EQ(treeFault(kb), QString());
        auto stored = store.node(made->id);
        ASSERT_TRUE(stored.ok());
        // The idx in the returned record must match the stored row; a new node has icon -1 and
        // starts collapsed.
        EXPECT_EQ(stored->idx, made->idx);
        EXPECT_EQ(stored->icon, -1);
        EXPECT_FALSE(stored->expanded);
        // Each case removes its node, so the next one starts again from "A B C" and "a1 a2".
        ASSERT_TRUE(store.deleteNodes({made->id}).ok());
    }
    // The root item takes children only.
    EXPECT_EQ(store.InsertNode(RootNodeId, Placement::Before, NodeKind::Folder, QStringLiteral("x"), 1.0).error().code,
              InvalidArgument);
    // FirstChild of the root places T first at the top level.
    auto top = store.InsertNode(RootNodeId, Placement::FirstChild, NodeKind::Folder, QStringLiteral("T"), 1.0);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("T A B C"));
}

TEST_F(NodeStoreTest, RefusedChangesLeaveEverythingAsItWas) {
    // One character over the allowed title length.
    const QString tooLong(MaxNodeTitleLength + 1, QLatin1Char('x'));
    const qint64 missing = 9999;
    const auto before = nodeRows(kb);
    struct Case {
        const char* name;
        std::function<Status()> call;
        int code;
    };
    const Case cases[] = {
        {"insert long title",
         [&] { return Status(store.InsertNode(a, Placement::LastChild, NodeKind::Folder, tooLong, 1).error()); },
         InvalidArgument},
        {"insert at unknown",
         [&] { return Status(store.InsertNode(missing, Placement::After, NodeKind::Folder, {}, 1).error()); },
         NotFound},
        {"rename long title", [&] { return store.renameNode(a1, tooLong); }, InvalidArgument},
        {"rename unknown", [&] { return store.renameNode(missing, QStringLiteral("x")); }, NotFound},
        {"move into itself", [&] { return Status(store.moveNodes({a}, a, Placement::LastChild).error()); },
         InvalidArgument},
        {"move below itself", [&] { return Status(store.moveNodes({a}, a1, Placement::After).error()); },
         InvalidArgument},
        {"move unknown", [&] { return Status(store.moveNodes({missing}, c, Placement::LastChild).error()); }, NotFound},
        {"move to unknown", [&] { return Status(store.moveNodes({b}, missing, Placement::LastChild).error()); },
         NotFound},
        {"move beside root", [&] { return Status(store.moveNodes({b}, RootNodeId, Placement::After).error()); },
         InvalidArgument},
        {"delete with unknown",
         [&] {
             // B exists but 9999 does not; the whole delete is refused and B stays.
             return store.deleteNodes({b, missing});
         },
         NotFound},
        {"delete root", [&] { return store.deleteNodes({RootNodeId}); }, InvalidArgument},
        {"expand unknown", [&] { return store.setExpanded(missing, true); }, NotFound},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Status result = tc.call();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, tc.code);
        EXPECT_FALSE(result.error().message.isEmpty());
        // No refused call may change any row.
        EXPECT_EQ(nodeRows(kb), before);
    }
}

TEST_F(NodeStoreTest, ReadOnlyKnowledgeBaseRefusesEveryChange) {
    // Reopens the file read-only; every write below must fail with ReadOnlyFile.
    reopen(true);
    const auto before = nodeRows(kb);
    EXPECT_EQ(store.InsertNode(a, Placement::LastChild, NodeKind::Folder, QStringLiteral("x"), 1).error().code,
              ReadOnlyFile);
    EXPECT_EQ(store.renameNode(a1, QStringLiteral("x")).error().code, ReadOnlyFile);
    EXPECT_EQ(store.moveNodes({b}, c, Placement::LastChild).error().code, ReadOnlyFile);
    EXPECT_EQ(store.moveUp({b}).error().code, ReadOnlyFile);
    EXPECT_EQ(store.deleteNodes({b}).error().code, ReadOnlyFile);
    EXPECT_EQ(store.setExpanded(a, true).error().code, ReadOnlyFile);
    EXPECT_EQ(nodeRows(kb), before);
    EXPECT_EQ(childNames(store, a), QStringLiteral("a1 a2"));  // reading still works
}

TEST_F(NodeStoreTest, RenameWritesOnlyChangesAndSurvivesReopen) {
    // total_changes counts the rows written on this connection, so an unchanged count proves that
    // renaming to the same title wrote nothing.
    auto total = [&] { return kv::test::database(kb).queryInt("SELECT total_changes()", 0).valueOr(-1); };
    const qint64 start = total();
    ASSERT_TRUE(store.renameNode(a1, QStringLiteral("a1")).ok());
    EXPECT_EQ(total(), start);
    ASSERT_TRUE(store.renameNode(a1, QString()).ok());  // an empty title is stored as typed
    ASSERT_TRUE(store.renameNode(a2, QStringLiteral("Ünïcode ✓")).ok());
    ASSERT_TRUE(store.setExpanded(a, true).ok());
    // Reopening shows that the changes were stored; hasChildren is true for A and false for the
    // empty C.
    reopen();
    EXPECT_EQ(store.node(a1)->name, QString());
    EXPECT_EQ(store.node(a2)->name, QStringLiteral("Ünïcode ✓"));
    EXPECT_TRUE(store.node(a)->expanded);
    EXPECT_TRUE(store.node(a)->hasChildren);
    EXPECT_FALSE(store.node(c)->hasChildren);
}

TEST_F(NodeStoreTest, MovesKeepOrderAndNumbering) {
    // Onto a folder: last child; both the old and the new siblings are renumbered.
    auto moved = store.moveNodes({a1}, c, Placement::LastChild);
    ASSERT_TRUE(moved.ok()) << qPrintable(moved.error().message);
    ASSERT_EQ(moved->size(), 1);
    EXPECT_EQ(moved->at(0).oldParentId, a);
    EXPECT_EQ(moved->at(0).newParentId, c);
    EXPECT_EQ(moved->at(0).newPosition, 0);
    EXPECT_EQ(childNames(store, a), QStringLiteral("a2"));
    EXPECT_EQ(childNames(store, c), QStringLiteral("a1"));
    EXPECT_EQ(treeFault(kb), QString());

    // Several nodes keep their order; one below another moved node travels with it.
    ASSERT_TRUE(store.moveNodes({a, a2, b}, c, Placement::FirstChild).ok());
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("C"));
    EXPECT_EQ(childNames(store, c), QStringLiteral("A B a1"));
    EXPECT_EQ(childNames(store, a), QStringLiteral("a2"));
    EXPECT_EQ(treeFault(kb), QString());

    // Within one parent, before and after, including past the end.
    ASSERT_TRUE(store.moveNodes({a1}, a, Placement::Before).ok());
    EXPECT_EQ(childNames(store, c), QStringLiteral("a1 A B"));
    ASSERT_TRUE(store.moveNodes({a1}, b, Placement::After).ok());
    EXPECT_EQ(childNames(store, c), QStringLiteral("A B a1"));
    // Placing B after itself moves nothing and returns an empty list.
    EXPECT_TRUE(store.moveNodes({b}, b, Placement::After)->isEmpty());
    EXPECT_EQ(treeFault(kb), QString());
}

TEST_F(NodeStoreTest, MoveUpAndDownStayWithinTheParent) {
    // D and E are appended after C, which gives "A B C D E".
    const qint64 d = note(RootNodeId, QStringLiteral("D"));
    const qint64 e = note(RootNodeId, QStringLiteral("E"));
    struct Case {
        const char* name;
        bool up;
        QList<qint64> ids;
        const char* expected;
    };
    // A trace: "A C B D E" with C, B and D up becomes "C B D A E", each moving one place. In
    // "block at the top stays", C is already first, so only A moves, giving "C B A D E".
    const Case cases[] = {
        {"first does nothing", true, {a}, "A B C D E"},
        {"last does nothing", false, {e}, "A B C D E"},
        {"one up", true, {c}, "A C B D E"},
        {"three adjacent up keep order", true, {c, b, d}, "C B D A E"},
        {"block at the top stays", true, {a, c}, "C B A D E"},
        {"two apart down", false, {a, b}, "C D B A E"},
        {"block at the bottom stays", false, {b, e}, "C D A B E"},
    };
    // The cases run in sequence on the same list.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto moves = tc.up ? store.moveUp(tc.ids) : store.moveDown(tc.ids);
        ASSERT_TRUE(moves.ok()) << qPrintable(moves.error().message);
        EXPECT_EQ(childNames(store, RootNodeId), QString::fromLatin1(tc.expected));
        EXPECT_EQ(treeFault(kb), QString());
    }
    // Nodes of different parents each move among their own siblings.
    auto moves = store.moveUp({a2, e});
    ASSERT_TRUE(moves.ok());
    EXPECT_EQ(childNames(store, a), QStringLiteral("a2 a1"));
    EXPECT_EQ(moves->size(), 2);
}

TEST_F(NodeStoreTest, DeleteRemovesBranchesWithTheirAttachments) {
    // A grandchild of A, so a delete must reach two levels down.
    const qint64 deep = note(a1, QStringLiteral("deep"));
    test::addAttachment(kb, a, QStringLiteral("top.txt"));
    test::addAttachment(kb, a1, QStringLiteral("one.txt"));
    test::addAttachment(kb, deep, QStringLiteral("two.txt"));
    test::addAttachment(kb, b, QStringLiteral("kept.txt"));

    // A node and one of its descendants together.
    ASSERT_TRUE(store.deleteNodes({a, deep}).ok());
    EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("B C"));
    for (qint64 gone : {a, a1, a2, deep}) {
        EXPECT_EQ(store.node(gone).error().code, NotFound);
        EXPECT_EQ(test::attachCount(kb, gone), 0);
    }
    EXPECT_EQ(test::attachCount(kb, b), 1);
    EXPECT_EQ(treeFault(kb), QString());
    // B is renumbered to index 0 once A is gone.
    EXPECT_EQ(store.node(b)->idx, 0);
}

TEST_F(NodeStoreTest, TenThousandLevelsNeedNoDeepStack) {
    // Builds a chain of 10000 folders under C inside one transaction that is committed at the end.
    qint64 parent = c;
    qint64 bottom = 0;
    {
        SqliteTransaction transaction(kv::test::database(kb));
        for (int level = 0; level < 10000; ++level) {
            // Each new folder becomes the only child of the one before, at index 0.
            auto id = store.appendRow(parent, 0, NodeKind::Folder, QStringLiteral("L%1").arg(level), 1.0);
            ASSERT_TRUE(id.ok());
            parent = bottom = *id;
        }
        ASSERT_TRUE(transaction.commit().ok());
    }
    test::addAttachment(kb, bottom, QStringLiteral("deep.txt"));
    auto chain = store.ancestorChain(bottom);
    ASSERT_TRUE(chain.ok());
    // 10000 levels plus C and the root give 10002 ids, ending at the root.
    EXPECT_EQ(chain->size(), 10002);
    EXPECT_EQ(chain->last(), RootNodeId);
    EXPECT_TRUE(store.isInside(bottom, c).value());
    // Moving C into its own deepest descendant is refused.
    EXPECT_EQ(store.moveNodes({c}, bottom, Placement::LastChild).error().code, InvalidArgument);

    ASSERT_TRUE(store.deleteNodes({c}).ok());
    // Deleting C removes the whole chain and its attachment, leaving A, a1, a2 and B.
    EXPECT_EQ(nodeRows(kb).size(), 4);
    EXPECT_EQ(test::attachCount(kb, bottom), 0);
}

TEST_F(NodeStoreTest, ChainOfACutOffBranchEndsAtTheMissingParent) {
    // Points A at a parent that does not exist.
    ASSERT_TRUE(kv::test::database(kb).run("UPDATE NODE SET ParentID = 777 WHERE ID = ?1", a).ok());
    auto chain = store.ancestorChain(a2);
    ASSERT_TRUE(chain.ok());
    EXPECT_EQ(*chain, (QList<qint64>{a2, a, 777}));
    // An unknown id and the root each give a chain holding only themselves.
    EXPECT_EQ(*store.ancestorChain(4242), QList<qint64>{4242});
    EXPECT_EQ(*store.ancestorChain(RootNodeId), QList<qint64>{RootNodeId});
    // A loop in a damaged file ends the chain instead of running forever.
    ASSERT_TRUE(kv::test::database(kb).run("UPDATE NODE SET ParentID = ?1 WHERE ID = ?2", a1, a).ok());
    EXPECT_EQ(*store.ancestorChain(a1), (QList<qint64>{a1, a}));
}

}  // namespace
