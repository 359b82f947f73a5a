// Compacting an encrypted file larger than SQLite's page cache while single writes of the new
// file fail: its pages leave memory in batches while it is built, and a batch that could not be
// written must be reported, never dropped.

#include "editor/note/NoteText.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "support/WriteFaultSweep.h"
#include "tree/NodeStore.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Before any database is opened in this program.
const bool faultsReady = installFaultVfs();
const bool cheapKeys = (crypto::setIterationsForTests(1000), true);

void fillLargeNotes(KnowledgeBase& kb) {
    NodeStore nodes(kb);
    for (int i = 0; i < 5; ++i) {
        auto added = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document,
                                      QStringLiteral("Long %1").arg(i), 45000);
        ASSERT_TRUE(added.ok());
        QByteArray text(700000, char('k' + i));
        for (qsizetype at = 0; at < text.size(); at += 97)
            text[at] = char('0' + at % 10);
        ASSERT_TRUE(editor::WriteNoteText(kb, added->id, text).ok());
    }
}

}  // namespace

TEST(LargeCompactWriteFaults, EveryBatchOfTheNewFileFailingOnce) {
    ASSERT_TRUE(faultsReady);
    ASSERT_TRUE(cheapKeys);
    SweepOperation operation;
    operation.run = [](KnowledgeBase& kb) { return CompactKnowledgeBase(kb, noProgress()); };
    operation.changesRows = false;
    operation.reopens = true;
    operation.faultPath = std::string(sweepFileName) + ".tmp";
    const SweepFile file{QStringLiteral("large-pw"), fillLargeNotes};
    EXPECT_GT(sweepWriteFaults(file, operation, {WriteFault::Span::OneWrite, WriteFault::Answer::IoError}), 0);
}
