/*
 * Builds a knowledge base in a temporary directory with a folder that holds a note and a
 * subfolder, attaches a five-byte file to the note and writes its text. It then checks that
 * ReadNodeInfo reports name, kind, date, child and attachment counts, and byte sizes. The result
 * has two levels: the outer one reports success, and the inner optional is empty when the node
 * does not exist.
 */
#include "attachments/AttachStore.h"
#include "editor/note/NoteText.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tools/NodeInfo.h"
#include "tree/NodeStore.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

TEST(NodeInfoTest, ReadsNameKindTimeAndCountsThroughTheStores) {
    test::TempDir dir;
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), test::newFilePrompts()));
    NodeStore nodes(kb);
    // The folder's date is stored as a day count and must convert back to exactly this date and
    // time.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30));
    auto folder =
        nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, QStringLiteral("Box"), toDayCount(when));
    ASSERT_TRUE(folder);
    auto note = nodes.InsertNode(folder->id, Placement::LastChild, NodeKind::Document, QStringLiteral("Inside"), 0);
    ASSERT_TRUE(note);
    ASSERT_TRUE(nodes.InsertNode(folder->id, Placement::LastChild, NodeKind::Folder, QStringLiteral("Sub"), 0));
    QFile file(dir.file(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    AttachStore attachments(kb);
    ASSERT_TRUE(attachments.AttachFile(note->id, 0, file.fileName()));
    // The text {\rtf1 x} is 9 bytes, which textBytes must report below.
    ASSERT_TRUE(editor::WriteNoteText(kb, note->id, QByteArray("{\\rtf1 x}")));

    auto box = ReadNodeInfo(kb, folder->id);
    ASSERT_TRUE(box && *box);
    EXPECT_EQ((*box)->name, QStringLiteral("Box"));
    EXPECT_FALSE((*box)->isDocument);
    EXPECT_EQ(fromDayCount((*box)->dateTime), when);
    // The two children are the note Inside and the subfolder Sub. The attachment belongs to the
    // note, so the folder has 0.
    EXPECT_EQ((*box)->children, 2);
    EXPECT_EQ((*box)->attachments, 0);

    auto inside = ReadNodeInfo(kb, note->id);
    ASSERT_TRUE(inside && *inside);
    EXPECT_TRUE((*inside)->isDocument);
    EXPECT_EQ((*inside)->id, note->id);
    EXPECT_EQ((*inside)->children, 0);
    EXPECT_EQ((*inside)->attachments, 1);
    EXPECT_EQ((*inside)->attachedBytes, 5);
    EXPECT_EQ((*inside)->textBytes, 9);

    // A node that is not there is "not found", not a failure.
    auto missing = ReadNodeInfo(kb, 9999);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());
}
