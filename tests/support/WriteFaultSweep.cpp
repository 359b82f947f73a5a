/*
 * Builds a file with fill, then keeps its bytes and row snapshot. Next it runs the operation once
 * under a counting WriteFault to learn its write count and resulting rows. Each round restores
 * those bytes, fails write failAt and checks the error. While the connection is still open, it
 * retries there. It then repeats the failure on a fresh connection and checks that the file
 * reopens with its old password, leaves no stray files and holds its old rows. Snapshots need
 * every KnowledgeBase closed first.
 */
#include "support/WriteFaultSweep.h"

#include "support/FileBytes.h"
#include "support/StoreSnapshot.h"
#include "support/TempDir.h"

#include "store/KnowledgeBase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace kv::test {
namespace {

// Answers the password once: a password that does not fit fails the open instead of asking on.
OpenPrompts promptsFor(const QString& password) {
    OpenPrompts prompts;
    prompts.askNewPassword = [password](const QString&) {
        return std::optional<NewPassword>(NewPassword{password, 1});
    };
    // Shared so every copy of the std::function sees one flag; exchange yields false on the first
    // ask and true after it.
    auto asked = std::make_shared<bool>(false);
    prompts.askPassword = [password, asked](const QString&) {
        return std::exchange(*asked, true) ? std::nullopt : std::optional<QString>(password);
    };
    return prompts;
}

// The files the folder holds besides the knowledge base itself.
QStringList strays(const QString& folder) {
    // Hidden and system entries are listed too, so journals and temporary copies count as strays.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QString::fromLatin1(sweepFileName));
    return names;
}

QStringList snapshotOrFail(const QString& path, const QString& password) {
    auto snapshot = snapshotFile(path, password);
    // Records a failure but still returns a list (empty on error), so later comparisons run and
    // report it.
    EXPECT_TRUE(snapshot.ok()) << qPrintable(snapshot.error().message);
    return snapshot.valueOr({});
}

}  // namespace

int sweepWriteFaults(const SweepFile& file, const SweepOperation& operation, SweepMode mode) {
    EXPECT_TRUE(installFaultVfs());
    TempDir dir;
    const QString path = dir.file(QString::fromLatin1(sweepFileName));
    {
        KnowledgeBase kb;
        EXPECT_TRUE(kb.OpenKnowledgeBase(path, promptsFor(file.password)).ok());
        if (file.fill)
            file.fill(kb);
        EXPECT_TRUE(kb.CloseKnowledgeBase().ok());
    }
    // Without a usable starting file no sweep runs, and 0 writes are reported.
    if (::testing::Test::HasFailure())
        return 0;
    // Raw bytes restored before each attempt, so every failure starts from the same file.
    const QByteArray pristine = readAll(path);
    const QStringList before = snapshotOrFail(path, file.password);
    const QString passwordAfter = operation.passwordAfter.value_or(file.password);

    // A clean run: what the operation makes, and how many writes it takes.
    QStringList after;
    int writes = 0;
    {
        KnowledgeBase kb;
        EXPECT_TRUE(kb.OpenKnowledgeBase(path, promptsFor(file.password)).ok());
        // failAt 0 never fails under OneWrite, so this only counts. It is made after the open, so
        // only the operation's own writes are numbered.
        WriteFault counter(operation.faultPath, 0, WriteFault::Span::OneWrite, WriteFault::Answer::DiskFull);
        const Status done = operation.run(kb);
        writes = counter.writesSeen();
        EXPECT_TRUE(done.ok()) << qPrintable(done.error().message);
        EXPECT_TRUE(kb.CloseKnowledgeBase().ok());
    }
    after = snapshotOrFail(path, passwordAfter);
    if (qEnvironmentVariableIsSet("KV_SWEEP_COUNTS"))
        std::fprintf(stderr, "sweep: %d writes\n", writes);
    EXPECT_GT(writes, 0);
    if (operation.changesRows)
        EXPECT_FALSE(firstDifference(before, after).isEmpty()) << "the operation changed nothing";
    if (::testing::Test::HasFailure())
        return writes;

    const int expectedCode = mode.answer == WriteFault::Answer::DiskFull ? DiskFull : Failed;
    // One past the last write is included so the final round proves the operation runs untouched.
    // With 3 writes, rounds 1 to 3 must fire and round 4 must not.
    for (int failAt = 1; failAt <= writes + 1; ++failAt) {
        SCOPED_TRACE(QStringLiteral("write %1 of %2 fails").arg(failAt).arg(writes).toStdString());
        writeAll(path, pristine);
        KnowledgeBase kb;
        if (!kb.OpenKnowledgeBase(path, promptsFor(file.password))) {
            ADD_FAILURE() << "the untouched file does not open";
            return writes;
        }
        WriteFault fault(operation.faultPath, failAt, mode.span, mode.answer);
        const Status failed = operation.run(kb);
        // Disarmed right after the run, so closes, snapshots and the retry below write normally;
        // fired() still reports.
        fault.disarm();
        if (!fault.fired()) {
            // Past the operation's last write: it ran untouched.
            EXPECT_TRUE(failed.ok()) << qPrintable(failed.error().message);
            EXPECT_EQ(failAt, writes + 1);
            break;
        }
        if (failed.ok()) {
            // Success in spite of a failed write is right only where the write was made again
            // and the file holds the whole result.
            EXPECT_TRUE(kb.CloseKnowledgeBase().ok());
            const QStringList rows = snapshotOrFail(path, passwordAfter);
            if (operation.sameRowsEachRun)
                EXPECT_EQ(firstDifference(after, rows).toStdString(), "") << "a failed write was reported as success";
            else
                EXPECT_EQ(rows.size(), after.size()) << "a failed write was reported as success";
            if (::testing::Test::HasFailure())
                return writes;
            // A write made again skips the failure checks below and moves on to the next write.
            continue;
        }
        // DiskFull faults must surface as the DiskFull code and I/O errors as Failed.
        EXPECT_EQ(failed.error().code, expectedCode) << qPrintable(failed.error().message);
        EXPECT_FALSE(failed.error().message.trimmed().isEmpty());
        if (mode.answer == WriteFault::Answer::DiskFull)
            EXPECT_TRUE(failed.error().message.contains(QStringLiteral("disk is full")))
                << qPrintable(failed.error().message);
        if (operation.reopens)
            EXPECT_TRUE(kb.isOpen()) << "the file was not reopened after the failure";

        // The disk has room again: the same operation on the same connection now succeeds.
        if (kb.isOpen()) {
            const Status retried = operation.run(kb);
            EXPECT_TRUE(retried.ok()) << "retry: " << qPrintable(retried.error().message);
            EXPECT_TRUE(kb.CloseKnowledgeBase().ok());
            const QStringList rows = snapshotOrFail(path, passwordAfter);
            if (operation.sameRowsEachRun)
                EXPECT_EQ(firstDifference(after, rows).toStdString(), "") << "after the retry";
            else
                EXPECT_EQ(rows.size(), after.size()) << "after the retry";
        }

        // The failure alone, closed at once: the file opens with its old password and is as it was.
        writeAll(path, pristine);
        {
            KnowledgeBase again;
            EXPECT_TRUE(again.OpenKnowledgeBase(path, promptsFor(file.password)).ok());
            // Replaces the plan of fault, which is still in scope; fault's later destruction only
            // disarms again.
            WriteFault second(operation.faultPath, failAt, mode.span, mode.answer);
            const Status failedAgain = operation.run(again);
            second.disarm();
            EXPECT_FALSE(failedAgain.ok()) << "the second run went otherwise";
            EXPECT_TRUE(again.CloseKnowledgeBase().ok());
        }
        // Journals or copies made by the failed run must be gone once its connection is closed.
        EXPECT_EQ(strays(dir.path()).join(u' ').toStdString(), "") << "left beside the file after closing";
        {
            KnowledgeBase reopened;
            // Opened with the original password, not passwordAfter, since the failed run must not
            // have changed it. It closes at the block's end, before the snapshot opens its own
            // connection.
            const Status opened = reopened.OpenKnowledgeBase(path, promptsFor(file.password));
            EXPECT_TRUE(opened.ok()) << qPrintable(opened.error().message);
        }
        EXPECT_EQ(strays(dir.path()).join(u' ').toStdString(), "") << "left beside the file after opening it again";
        EXPECT_EQ(firstDifference(before, snapshotOrFail(path, file.password)).toStdString(), "");
        if (::testing::Test::HasFailure())
            return writes;
    }
    return writes;
}

}  // namespace kv::test
