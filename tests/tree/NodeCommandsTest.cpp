/*
 * Tests the undoable tree commands (insert, rename, move and delete) as pushed on a QUndoStack
 * against a knowledge base. Each case pushes one command and checks the children it produced. It
 * then compares raw snapshots of the NODE and ATTACH rows across undo, redo and clear, to show
 * that every row, text and attachment comes back. A delete keeps the removed rows out of the tree
 * with their ids, and they are purged once the command leaves the stack; an undone insert likewise
 * leaves nothing once cleared. Failures reach the pusher through the Status given to
 * reportFirstTo, or reach the listener's commandFailed on undo, and edits that change nothing add
 * no step.
 */
#include "TreeTestSupport.h"

#include "tree/NodeCommands.h"

#include <QUndoStack>

#include <functional>

using namespace kv;
using kv::test::treeFault;

namespace {

// Everything a tree command may touch: the node rows with their texts, and the attachment rows
// with their content.
struct Snapshot {
    QStringList nodes;
    QStringList attachments;
    // Equal only when both lists match row for row in ID order.
    bool operator==(const Snapshot&) const = default;
};

// Lets gtest print a Snapshot as its rows when an equality check fails.
void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << qPrintable(s.nodes.join(QLatin1Char('\n'))) << "\n--\n" << qPrintable(s.attachments.join('\n'));
}

// Collects parent ids, a count of moved nodes and failure messages.
class Listener : public NodeCommandListener {
public:
    void childrenChanged(const QList<qint64>& parentIds) override { changed.append(parentIds); }
    void nodesMoved(const QList<NodeMove>& moves) override { moved += moves.size(); }
    void commandFailed(const Error& error) override { failures.append(error.message); }
    QList<qint64> changed;
    int moved = 0;
    QStringList failures;
};

class NodeCommandsTest : public test::KnowledgeBaseFixture {
protected:
    // Top level: A (folder with a1, a2, and folder S holding s1), B (document), C (folder, empty).
    // a1 and s1 carry texts and attachments.
    void SetUp() override {
        KnowledgeBaseFixture::SetUp();
        a = folder(RootNodeId, QStringLiteral("A"));
        a1 = note(a, QStringLiteral("a1"));
        a2 = note(a, QStringLiteral("a2"));
        s = folder(a, QStringLiteral("S"));
        s1 = note(s, QStringLiteral("s1"));
        b = note(RootNodeId, QStringLiteral("B"));
        c = folder(RootNodeId, QStringLiteral("C"));
        // a1 and s1 get a text and a 3-byte attachment, so a delete and its undo must carry both.
        for (qint64 id : {a1, s1}) {
            ASSERT_TRUE(kv::test::database(kb).run("UPDATE NODE SET TXT = ?1 WHERE ID = ?2",
                                                   QStringLiteral("text of %1").arg(id), id));
            ASSERT_TRUE(
                kv::test::database(kb).run("INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, FILE) "
                                           "VALUES (?1, 0, 0, 'f.bin', 3, X'010203')",
                                           id));
        }
        // A limit of 0 lets QUndoStack keep any number of steps.
        stack.setUndoLimit(0);
    }

    // The rows the tree shows (reachable from the top level) or, with `all`, every row, parked
    // ones included.
    Snapshot snapshot(bool all = false) {
        // With all, "ID IS ID" holds for every row. Otherwise only rows reachable from those with
        // ParentID 0 are kept, which leaves out parked rows.
        const QString shown = all ? QStringLiteral("%1 IS %1")
                                  : QStringLiteral(
                                        "%1 IN (WITH RECURSIVE R(ID) AS (SELECT ID FROM NODE WHERE "
                                        "ParentID = 0 UNION SELECT NODE.ID FROM NODE JOIN R ON "
                                        "NODE.ParentID = R.ID) SELECT ID FROM R)");
        Snapshot snap;
        // %1 inside shown becomes ID here and ParentID for ATTACH below, so an attachment appears
        // only while its owning node is shown.
        auto nodes = kv::test::database(kb).prepare(
            QStringLiteral("SELECT ID, ParentID, Idx, TYP, NAME, hex(TXT) FROM NODE WHERE %1 ORDER BY ID")
                .arg(shown.arg(QStringLiteral("ID")))
                .toStdString());
        // hex(TXT) turns the text blob into a string, so texts take part in the comparison.
        while (nodes && nodes->step().valueOr(false))
            snap.nodes << QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(nodes->int64(0))
                              .arg(nodes->int64(1))
                              .arg(nodes->int64(2))
                              .arg(nodes->int64(3))
                              .arg(nodes->text(4), nodes->text(5));
        auto rows = kv::test::database(kb).prepare(
            QStringLiteral("SELECT ID, ParentID, ParentFolder, TYP, NAME, hex(FILE) FROM ATTACH WHERE %1 ORDER BY ID")
                .arg(shown.arg(QStringLiteral("ParentID")))
                .toStdString());
        while (rows && rows->step().valueOr(false))
            snap.attachments << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                    .arg(rows->int64(0))
                                    .arg(rows->int64(1))
                                    .arg(rows->int64(2))
                                    .arg(rows->int64(3))
                                    .arg(rows->text(4), rows->text(5));
        return snap;
    }

    Status push(NodeCommand* command) {
        Status outcome;
        // Registered before push because push runs redo immediately.
        command->reportFirstTo(&outcome);
        stack.push(command);
        return outcome;
    }

public:
    using KnowledgeBaseFixture::kb;
    qint64 a = 0, a1 = 0, a2 = 0, s = 0, s1 = 0, b = 0, c = 0;
    Listener listener;
    QUndoStack stack;
};

TEST_F(NodeCommandsTest, EachCommandDoesUndoesAndRedoesThroughTheStore) {
    using Make = std::function<NodeCommand*(NodeCommandsTest&)>;
    struct Case {
        const char* name;
        Make make;
        // The children of this parent after the command, by name.
        qint64 NodeCommandsTest::*parent;
        const char* expected;
    };
    const Case cases[] = {
        {"insert after a document",
         [](NodeCommandsTest& t) {
             return new InsertNodeCommand(t.kb, &t.listener, t.b, Placement::After, NodeKind::Document,
                                          QStringLiteral("N"), 45000.0);
         },
         nullptr, "A B N C"},
        {"insert first into a folder",
         [](NodeCommandsTest& t) {
             return new InsertNodeCommand(t.kb, &t.listener, t.a, Placement::FirstChild, NodeKind::Folder,
                                          QStringLiteral("N"), 45000.0);
         },
         &NodeCommandsTest::a, "N a1 a2 S"},
        {"rename",
         [](NodeCommandsTest& t) { return new RenameNodeCommand(t.kb, &t.listener, t.a2, QStringLiteral("x")); },
         &NodeCommandsTest::a, "a1 x S"},
        {"move up two",
         [](NodeCommandsTest& t) {
             // a2 and S each rise one place: "a1 a2 S" becomes "a2 S a1".
             return new MoveNodeCommand(t.kb, &t.listener, {t.a2, t.s}, MoveNodeCommand::Way::Up);
         },
         &NodeCommandsTest::a, "a2 S a1"},
        {"move down",
         [](NodeCommandsTest& t) { return new MoveNodeCommand(t.kb, &t.listener, {t.a}, MoveNodeCommand::Way::Down); },
         nullptr, "B A C"},
        {"drop a branch into another folder",
         [](NodeCommandsTest& t) {
             // S and B keep their given order inside the empty C, and s1 travels with S.
             return new MoveNodeCommand(t.kb, &t.listener, {t.s, t.b}, t.c, Placement::LastChild);
         },
         &NodeCommandsTest::c, "S B"},
        {"drop before a node of another parent",
         [](NodeCommandsTest& t) { return new MoveNodeCommand(t.kb, &t.listener, {t.c}, t.a2, Placement::Before); },
         &NodeCommandsTest::a, "a1 C a2 S"},
        {"delete a folder with its branch, texts and attachments",
         [](NodeCommandsTest& t) { return new DeleteNodeCommand(t.kb, &t.listener, {t.a}); }, nullptr, "B C"},
        {"delete a node and one below another",
         [](NodeCommandsTest& t) {
             // s1 lies inside S and is listed as well; the command must handle it once.
             return new DeleteNodeCommand(t.kb, &t.listener, {t.a1, t.s, t.s1, t.b});
         },
         &NodeCommandsTest::a, "a2"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Taken with all, so it includes any parked row. Comparing it with plain snapshots later
        // proves that none existed at the start and, after clear, that none remain.
        const Snapshot before = snapshot(true);
        const Status done = push(tc.make(*this));
        ASSERT_TRUE(done.ok()) << qPrintable(done.error().message);
        // A change must add exactly one step.
        ASSERT_EQ(stack.count(), 1);
        const qint64 parent = tc.parent ? this->*tc.parent : RootNodeId;
        EXPECT_EQ(test::childNames(store, parent), QString::fromLatin1(tc.expected));
        const Snapshot after = snapshot();
        // Guards against a command that changed nothing, which would make the undo checks pass
        // trivially.
        EXPECT_NE(after, before);

        stack.undo();
        EXPECT_EQ(snapshot(), before);
        stack.redo();
        EXPECT_EQ(snapshot(), after);
        stack.undo();
        EXPECT_EQ(snapshot(), before);
        // Leaving the stack undone, the command keeps nothing behind.
        stack.clear();
        EXPECT_EQ(snapshot(true), before);
        EXPECT_EQ(treeFault(kb), QString());
        // Undo and redo of valid commands must never reach commandFailed.
        EXPECT_TRUE(listener.failures.isEmpty()) << qPrintable(listener.failures.join('\n'));
    }
}

TEST_F(NodeCommandsTest, WhatADeleteKeptIsPurgedWhenTheCommandLeavesTheStack) {
    // Deletes A with a1, a2, S and s1.
    ASSERT_TRUE(push(new DeleteNodeCommand(kb, &listener, {a})).ok());
    // Out of the tree, kept in the file with the same ids.
    EXPECT_EQ(test::childNames(store, RootNodeId), QStringLiteral("B C"));
    // s1's attachment is still in the file although s1 has left the tree.
    EXPECT_EQ(test::attachCount(kb, s1), 1);
    // valueOr(true) makes a failed lookup fail this check too.
    EXPECT_FALSE(store.isInside(s1, RootNodeId).valueOr(true));
    // Destroying the command is what purges the kept rows.
    stack.clear();
    for (qint64 id : {a, a1, a2, s, s1}) {
        EXPECT_FALSE(store.node(id).ok()) << id;
        EXPECT_EQ(test::attachCount(kb, id), 0) << id;
    }
    // Only B and C remain.
    EXPECT_EQ(test::nodeRows(kb).size(), 2);
    EXPECT_EQ(treeFault(kb), QString());

    // An undone insert leaves nothing either, even after the node gained a text.
    InsertNodeCommand* insert =
        new InsertNodeCommand(kb, &listener, c, Placement::LastChild, NodeKind::Document, QStringLiteral("N"), 1.0);
    ASSERT_TRUE(push(insert).ok());
    // record() gives the inserted node, whose id is needed after undo and redo.
    const qint64 made = insert->record().id;
    // Gives the node a text behind the command's back; the purge after clear must still remove it.
    ASSERT_TRUE(kv::test::database(kb).run("UPDATE NODE SET TXT = X'41' WHERE ID = ?1", made));
    stack.undo();
    EXPECT_EQ(test::childNames(store, c), QString());
    stack.redo();
    // Redo brings back the same id with its one-byte text.
    EXPECT_EQ(kv::test::database(kb).queryInt("SELECT length(TXT) FROM NODE WHERE ID = ?1", 0, made).valueOr(0), 1);
    stack.undo();
    // Clearing while the insert is undone must drop the node row for good.
    stack.clear();
    EXPECT_FALSE(store.node(made).ok());
    EXPECT_EQ(test::nodeRows(kb).size(), 2);

    // Naming a new node right away is part of making it: one step.
    auto* named =
        new InsertNodeCommand(kb, &listener, c, Placement::LastChild, NodeKind::Folder, QStringLiteral("N"), 1.0);
    ASSERT_TRUE(push(named).ok());
    const qint64 folderId = named->record().id;
    // Both renames of the just-made folder merge into its insert, so the stack still holds one
    // step and a single undo removes the folder entirely.
    ASSERT_TRUE(push(new RenameNodeCommand(kb, &listener, folderId, QStringLiteral("Named"))).ok());
    ASSERT_TRUE(push(new RenameNodeCommand(kb, &listener, folderId, QStringLiteral("Renamed"))).ok());
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(test::childNames(store, c), QString());
    stack.redo();
    EXPECT_EQ(test::childNames(store, c), QStringLiteral("Renamed"));
    ASSERT_TRUE(push(new RenameNodeCommand(kb, &listener, b, QStringLiteral("B2"))).ok());
    EXPECT_EQ(stack.count(), 2);  // another node's rename is a step of its own
    // Undoing both steps and clearing purges the inserted folder, back to B and C.
    stack.undo();
    stack.undo();
    stack.clear();

    // Parked rows left by a program that ended early go with purgeAllParked.
    ASSERT_TRUE(store.parkNodes({b}).ok());
    ASSERT_TRUE(store.purgeAllParked().ok());
    EXPECT_EQ(test::childNames(store, RootNodeId), QStringLiteral("C"));
    EXPECT_EQ(test::nodeRows(kb).size(), 1);
}

TEST_F(NodeCommandsTest, UnchangedEditsAddNoStepAndFailuresAreReported) {
    // Renaming A to its own name and moving the first node up both succeed without adding a step.
    ASSERT_TRUE(push(new RenameNodeCommand(kb, &listener, a, QStringLiteral("A"))).ok());
    ASSERT_TRUE(push(new MoveNodeCommand(kb, &listener, {a}, MoveNodeCommand::Way::Up)).ok());
    EXPECT_EQ(stack.count(), 0);
    // Failures at push go to the returned Status, not to the listener, and add no step.
    const Status missing = push(new RenameNodeCommand(kb, &listener, 9999, QStringLiteral("x")));
    EXPECT_EQ(missing.error().code, NotFound);
    // S lies inside A, so A cannot move below it.
    const Status below = push(new MoveNodeCommand(kb, &listener, {a}, s, Placement::LastChild));
    EXPECT_EQ(below.error().code, InvalidArgument);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(listener.failures.isEmpty());

    // An undo on a file turned read-only fails, is reported, and the step leaves the stack.
    ASSERT_TRUE(push(new RenameNodeCommand(kb, &listener, a, QStringLiteral("Z"))).ok());
    // Reopening read-only makes the next undo fail; the failure goes to commandFailed, the step is
    // dropped, and the name stays "Z".
    reopen(true);
    stack.undo();
    EXPECT_EQ(listener.failures.size(), 1);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(store.node(a)->name, QStringLiteral("Z"));
}

}  // namespace
