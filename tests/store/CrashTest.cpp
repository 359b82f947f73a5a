#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Starts the writer, lets it commit at least `batches` batches, then kills it without warning.
qint64 runAndKill(const QString& path, int batches) {
    QProcess writer;
    writer.start(QStringLiteral(CRASH_WRITER_PATH), {path});
    EXPECT_TRUE(writer.waitForStarted());
    qint64 lastSeen = 0;
    QByteArray pending;
    while (lastSeen < batches && writer.state() == QProcess::Running) {
        if (!writer.waitForReadyRead(30000))
            break;
        pending += writer.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        lastSeen = lines.last().toLongLong();
        pending.remove(0, end + 1);
    }
    writer.kill();
    writer.waitForFinished();
    EXPECT_GE(lastSeen, batches) << "the writer stopped early: " << writer.readAllStandardError().constData();
    // Commits that were printed while the kill was on its way count as acknowledged too.
    pending += writer.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n'))
        if (!line.trimmed().isEmpty())
            lastSeen = line.trimmed().toLongLong();
    return lastSeen;
}

}  // namespace

TEST(CrashSafety, KilledWriterLeavesOnlyWholeTransactions) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("crash.kvr"));
    OpenPrompts prompts;
    qint64 committedBefore = 0;
    for (int round : {1, 5, 20, 3, 40}) {
        const qint64 acknowledged = runAndKill(path, int(committedBefore) + round);
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok()) << "round " << round;
        const qint64 batches = kb.ReadInfoInt(QStringLiteral("Batches"), -1);
        // Every acknowledged commit is there, and the one cut off is either whole or absent.
        EXPECT_GE(batches, acknowledged);
        EXPECT_LE(batches, acknowledged + 1);
        auto rows = kv::test::database(kb).queryInt("SELECT count(*) FROM NODE", -1);
        EXPECT_EQ(rows.valueOr(-1), batches * 10);
        auto partial = kv::test::database(kb).queryInt(
            "SELECT count(*) FROM (SELECT ParentID FROM NODE GROUP BY ParentID HAVING count(*) <> 10)", -1);
        EXPECT_EQ(partial.valueOr(-1), 0);
        // Every committed row is in the search index or noted for it, and the index is sound.
        EXPECT_EQ(kv::test::database(kb)
                      .queryInt("SELECT count(*) FROM NODE WHERE ID NOT IN (SELECT ID FROM KvSearchPending) AND "
                                "ID NOT IN (SELECT rowid FROM KvSearchIndex)",
                                -1)
                      .valueOr(-1),
                  0);
        EXPECT_TRUE(
            kv::test::database(kb).exec("INSERT INTO KvSearchIndex (KvSearchIndex) VALUES ('integrity-check')").ok());
        auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check->step().valueOr(false));
        EXPECT_EQ(check->text(0), QStringLiteral("ok"));
        committedBefore = batches;
    }
}
