// Password changes and compaction with each write of the new file failing in turn: the user gets
// an error that names the cause, the file opens with its old password and holds what it held,
// and no copy is left beside it.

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

// Some notes with text, and a deleted one whose pages a compaction gives back.
void fillNotes(KnowledgeBase& kb) {
    NodeStore nodes(kb);
    for (int i = 0; i < 6; ++i) {
        auto added = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document,
                                      QStringLiteral("Note %1").arg(i), 45000);
        ASSERT_TRUE(added.ok());
        ASSERT_TRUE(editor::WriteNoteText(kb, added->id, QByteArray(2500 + 900 * i, char('a' + i))).ok());
    }
    ASSERT_TRUE(nodes.deleteNodes({3}).ok());
}

class MaintenanceWriteFaults : public ::testing::TestWithParam<SweepCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(faultsReady);
        ASSERT_TRUE(cheapKeys);
    }
    QString password() const { return GetParam().encrypted ? QStringLiteral("old-pw") : QString(); }
    void sweep(const char* name, SweepOperation operation) {
        SCOPED_TRACE(name);
        operation.reopens = true;
        EXPECT_GT(sweepWriteFaults({password(), fillNotes}, operation, GetParam().mode), 0);
    }
};

}  // namespace

TEST_P(MaintenanceWriteFaults, PasswordChange) {
    const struct {
        const char* name;
        QString newPassword;
        int cipher;
    } changes[] = {{"a new password", QStringLiteral("new-pw"), 1},
                   {"another cipher", QStringLiteral("new-pw"), 5},
                   {"no password", QString(), 1}};
    for (const auto& change : changes) {
        if (!GetParam().encrypted && change.newPassword.isEmpty())
            continue;  // nothing to change
        SweepOperation operation;
        operation.run = [&](KnowledgeBase& kb) {
            return ChangePassword(kb, NewPassword{change.newPassword, change.cipher}, noProgress());
        };
        operation.passwordAfter = change.newPassword;
        // Only the encryption changes: the rows stay as they were.
        operation.changesRows = false;
        sweep(change.name, operation);
    }
}

TEST_P(MaintenanceWriteFaults, Compact) {
    SweepOperation operation;
    operation.run = [](KnowledgeBase& kb) { return CompactKnowledgeBase(kb, noProgress()); };
    operation.changesRows = false;
    sweep("compact", operation);
}

INSTANTIATE_TEST_SUITE_P(Faults, MaintenanceWriteFaults, ::testing::ValuesIn(sweepCases),
                         [](const auto& info) { return std::string(info.param.name); });
