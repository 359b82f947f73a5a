// Note saves, attachments and tree edits with each of their writes failing in turn: the user
// gets an error that names the cause, and the file keeps exactly what it held before.

#include "attachments/AttachStore.h"
#include "attachments/FileAttributes.h"
#include "editor/note/NoteText.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/WriteFaultSweep.h"
#include "tree/NodeStore.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Before any database is opened in this program.
const bool faultsReady = installFaultVfs();
// The comma expression runs the setter during static initialisation and yields true, which SetUp
// then asserts.
const bool cheapKeys = (crypto::setIterationsForTests(1000), true);

// One timestamp is used for every node, attachment and source file, so repeated runs of a sweep
// can produce identical rows.
constexpr double fixedTime = 45000.5;

// Returns size bytes of letter, with a newline at every 61st byte from 0. For example, size 130
// gives newlines at 0, 61 and 122; size 0 gives an empty array.
QByteArray textOf(char letter, int size) {
    QByteArray bytes(size, letter);
    for (int i = 0; i < size; i += 61)
        bytes[i] = '\n';
    return bytes;
}

// A folder (1) holding two notes (2, 3), a note at the top (4); note 2 has text, a file and a
// folder of attachments.
void fillTree(KnowledgeBase& kb) {
    // Each insert's id is asserted, so the numbers 1 to 4 that the tests use are sure to name the
    // nodes described above.
    NodeStore nodes(kb);
    ASSERT_EQ(
        nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, QStringLiteral("Projects"), fixedTime)->id,
        1);
    ASSERT_EQ(nodes.InsertNode(1, Placement::LastChild, NodeKind::Document, QStringLiteral("First"), fixedTime)->id, 2);
    ASSERT_EQ(nodes.InsertNode(1, Placement::LastChild, NodeKind::Document, QStringLiteral("Second"), fixedTime)->id,
              3);
    ASSERT_EQ(
        nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, QStringLiteral("Third"), fixedTime)->id,
        4);
    // Each text is 3000 bytes of the letter 'a' + id: 'c', 'd' and 'e' for ids 2, 3 and 4.
    for (qint64 id : {2, 3, 4})
        ASSERT_TRUE(editor::WriteNoteText(kb, id, textOf(char('a' + id), 3000)).ok());
    AttachStore attachments(kb);
    // With 8192-byte pieces, the 20000-byte plan.txt spans three pieces: 8192 + 8192 + 3616.
    attachments.setPieceBytes(8192);
    // Makes a factory that returns a new QBuffer over its own copy of bytes on each call, so every
    // read starts at the beginning.
    const auto stream = [](QByteArray bytes) {
        return [bytes] {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(bytes);
            return std::unique_ptr<QIODevice>(std::move(buffer));
        };
    };
    // The backslash in docs\\notes.txt places the second entry under a folder named docs, which
    // gives note 2 its folder of attachments.
    const ImportResult added =
        attachments.ImportStreams(2, 0,
                                  {{QStringLiteral("plan.txt"), 0, stream(textOf('p', 20000)), fixedTime},
                                   {QStringLiteral("docs\\notes.txt"), 0, stream(textOf('n', 500)), fixedTime}});
    ASSERT_TRUE(added.status.ok()) << qPrintable(added.status.error().message);
}

// Each parameter case sets whether the file is encrypted and which sweep mode runs. Every test
// runs once for each sweepCases entry.
class WriteFaults : public ::testing::TestWithParam<SweepCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(faultsReady);
        ASSERT_TRUE(cheapKeys);
    }
    // An empty password gives an unencrypted file, and fillTree builds the starting content.
    SweepFile file() const { return {GetParam().encrypted ? QStringLiteral("sweep-pw") : QString(), fillTree}; }
    // sweepWriteFaults must report more than zero runs, so an operation that made no writes fails.
    // sameRowsEachRun is false only where the rows differ from run to run.
    void sweep(const char* name, std::function<Status(KnowledgeBase&)> run, bool sameRowsEachRun = true) {
        SCOPED_TRACE(name);
        SweepOperation operation{std::move(run)};
        operation.sameRowsEachRun = sameRowsEachRun;
        EXPECT_GT(sweepWriteFaults(file(), operation, GetParam().mode), 0);
    }
};

}  // namespace

TEST_P(WriteFaults, NoteSave) {
    const struct {
        const char* name;
        qint64 note;
        int size;
    } saves[] = {{"a short text", 2, 900}, {"a text of many pages", 3, 150000}, {"an emptied note", 4, 0}};
    for (const auto& save : saves)
        sweep(save.name,
              [&](KnowledgeBase& kb) { return editor::WriteNoteText(kb, save.note, textOf('z', save.size)); });
}

TEST_P(WriteFaults, Attach) {
    QTemporaryDir sources;
    const QString small = sources.filePath(QStringLiteral("small.txt"));
    const QString large = sources.filePath(QStringLiteral("large.bin"));
    const QString folder = sources.filePath(QStringLiteral("folder"));
    writeAll(small, textOf('s', 700));
    writeAll(large, textOf('l', 60000));
    ASSERT_TRUE(QDir(sources.path()).mkdir(QStringLiteral("folder")));
    writeAll(folder + QStringLiteral("/one.txt"), textOf('o', 5000));
    writeAll(folder + QStringLiteral("/two.txt"), textOf('t', 5000));
    // Fixed disk modification times keep the imported rows the same on each run.
    for (const QString& path : {small, large, folder})
        ASSERT_TRUE(SetDiskModified(path, fixedTime));
    // A new folder records the time it was made.
    const struct {
        const char* name;
        QString path;
        // The folder case passes false because the folder it creates records the time it was made.
        bool sameRowsEachRun;
    } attaches[] = {{"a small file", small, true},
                    {"a file of many pieces", large, true},
                    {"a folder of two files", folder, false}};
    for (const auto& attach : attaches) {
        sweep(
            attach.name,
            [&](KnowledgeBase& kb) {
                AttachStore store(kb);
                // With 16384-byte pieces, the 60000-byte large.bin spans four pieces.
                store.setPieceBytes(16384);
                // Imports under note 3 at position 0; only the status goes back to the sweep.
                return store.ImportPaths(3, 0, {attach.path}).status;
            },
            attach.sameRowsEachRun);
    }
}

TEST_P(WriteFaults, TreeEdits) {
    const struct {
        const char* name;
        std::function<Status(NodeStore&)> edit;
    } edits[] = {
        {"insert",
         [](NodeStore& nodes) {
             // Inserts the new note as the first child of folder 1.
             auto added =
                 nodes.InsertNode(1, Placement::FirstChild, NodeKind::Document, QStringLiteral("New"), fixedTime);
             return added ? Status() : Status(added.error());
         }},
        {"rename", [](NodeStore& nodes) { return nodes.renameNode(3, QStringLiteral("Renamed")); }},
        {"move",
         [](NodeStore& nodes) {
             // Moves note 2 out of folder 1 to sit after note 4, which is at the top level.
             auto moved = nodes.moveNodes({2}, 4, Placement::After);
             return moved ? Status() : Status(moved.error());
         }},
        {"delete with attachments", [](NodeStore& nodes) { return nodes.deleteNodes({1}); }},
    };
    // Each edit is swept separately, on a new NodeStore over whichever file the sweep passes in.
    for (const auto& edit : edits) {
        sweep(edit.name, [&](KnowledgeBase& kb) {
            NodeStore nodes(kb);
            return edit.edit(nodes);
        });
    }
}

// Creates one instance per sweepCases entry, named after that case's name.
INSTANTIATE_TEST_SUITE_P(Faults, WriteFaults, ::testing::ValuesIn(sweepCases),
                         [](const auto& info) { return std::string(info.param.name); });
