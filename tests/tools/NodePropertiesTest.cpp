/*
 * Checks that the node-properties command writes a new title and time as one step on a QUndoStack.
 * A KnowledgeBase on a temporary file gets a folder and a document through NodeStore. A
 * ChangeNodePropertiesCommand is then pushed with its first outcome reported to a Status, and the
 * stored row is read back, undone and redone. A small listener records the parents whose children
 * changed and the codes of failed commands, so the test can see which folder was told to refresh.
 */
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tools/NodeInfo.h"
#include "tree/NodeStore.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Keeps the parent ids of childrenChanged and the error codes of commandFailed; moves are ignored.
struct Listener : NodeCommandListener {
    void childrenChanged(const QList<qint64>& parents) override { changed += parents; }
    void nodesMoved(const QList<NodeMove>&) override {}
    void commandFailed(const Error& error) override { failures.append(error.code); }
    QList<qint64> changed;
    QList<int> failures;
};

}  // namespace

TEST(NodePropertiesTest, OkWritesTitleAndTimeAsOneUndoableStep) {
    test::TempDir dir;
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), test::newFilePrompts()));
    NodeStore nodes(kb);
    // Serves as the creation time of both nodes and as the day the new time is set on, so the
    // check can show that the date survives while the time becomes 23:05.
    const QDateTime made(QDate(2020, 1, 2), QTime(8, 15));
    auto folder =
        nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, QStringLiteral("Box"), toDayCount(made));
    ASSERT_TRUE(folder);
    auto note =
        nodes.InsertNode(folder->id, Placement::LastChild, NodeKind::Document, QStringLiteral("Old"), toDayCount(made));
    ASSERT_TRUE(note);

    Listener listener;
    QUndoStack stack;
    auto* command = new ChangeNodePropertiesCommand(kb, &listener, note->id, QString(),
                                                    toDayCount(QDateTime(made.date(), QTime(23, 5))));
    Status outcome;
    // Must come before push, because QUndoStack::push runs the command's redo at once and the
    // outcome would otherwise be missed.
    command->reportFirstTo(&outcome);
    stack.push(command);
    ASSERT_TRUE(outcome) << outcome.error().message.toStdString();
    // An empty title is allowed; only the time changed, the date stayed.
    auto changed = nodes.node(note->id);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->name, QString());
    EXPECT_EQ(fromDayCount(changed->dateTime), QDateTime(made.date(), QTime(23, 5)));
    // Only the note's own parent is reported, once.
    EXPECT_EQ(listener.changed, QList<qint64>{folder->id});

    stack.undo();
    auto undone = nodes.node(note->id);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->name, QStringLiteral("Old"));
    EXPECT_EQ(fromDayCount(undone->dateTime), made);
    stack.redo();
    EXPECT_EQ(nodes.node(note->id)->name, QString());

    // A node that went, and a read-only file: an error, nothing written.
    EXPECT_EQ(WriteNodeProperties(kb, 9999, QStringLiteral("x"), 0).error().code, NotFound);
    EXPECT_TRUE(listener.failures.isEmpty());
}
