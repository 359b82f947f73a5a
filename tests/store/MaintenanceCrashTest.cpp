// Kills a child process at arbitrary moments while it writes, changes the password or compacts
// an encrypted knowledge base; afterwards the file must open, pass the integrity check, hold the
// old or the new state as a whole, and no file in the folder may hold readable content.

#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const bool cheapKeys = (crypto::setIterationsForTests(1000), true);
// Kills per operation (writes, password change, compact): about 16 s in all on two cores.
constexpr int rounds = 50;

// Starts the child and kills it after it has printed `lines` lines. Returns every line it printed,
// also those that arrived while the kill was on its way.
int runAndKill(const char* mode, const QString& path, int lines) {
    QProcess child;
    child.start(QStringLiteral(CRASH_CHILD_PATH), {QString::fromLatin1(mode), path});
    EXPECT_TRUE(child.waitForStarted());
    int seen = 0;
    while (seen < lines && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        while (seen < lines && child.canReadLine()) {
            child.readLine();
            ++seen;
        }
    }
    child.kill();
    child.waitForFinished();
    EXPECT_GE(seen, lines) << "the child stopped early: " << child.readAllStandardError().constData();
    while (child.canReadLine()) {
        child.readLine();
        ++seen;
    }
    return seen;
}

QStringList filesWithMarker(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("CRASH-MARKER"))
            found << file.fileName();
    }
    return found;
}

OpenPrompts eitherPassword() {
    OpenPrompts prompts;
    auto tried = std::make_shared<int>(0);
    prompts.askPassword = [tried](const QString&) -> std::optional<QString> {
        const int attempt = (*tried)++;
        if (attempt > 1)
            return std::nullopt;
        return attempt == 0 ? QStringLiteral("alpha") : QStringLiteral("beta");
    };
    return prompts;
}

QString integrity(KnowledgeBase& kb) {
    auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
    return check && check->step().valueOr(false) ? check->text(0) : QStringLiteral("failed");
}

QString contentSummary(KnowledgeBase& kb) {
    auto stmt = kv::test::database(kb).prepare("SELECT count(*), sum(length(TXT)), group_concat(NAME) FROM NODE");
    return stmt && stmt->step().valueOr(false) ? stmt->text(0) + u'/' + stmt->text(1) + u'/' + stmt->text(2)
                                               : QString();
}

void createFile(const QString& path, int notes) {
    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) {
        return std::optional<NewPassword>(NewPassword{QStringLiteral("alpha"), 1});
    };
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
    SqliteTransaction transaction(kv::test::database(kb));
    for (int i = 0; i < notes; ++i)
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, ?2, ?3)", i,
                             QStringLiteral("CRASH-MARKER %1").arg(i),
                             QStringLiteral("CRASH-MARKER text ").repeated(100))
                        .ok());
    ASSERT_TRUE(transaction.commit().ok());
}

}  // namespace

TEST(MaintenanceCrash, KilledWritesKeepWholeCommits) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("write.kvr"));
    createFile(path, 1);
    QRandomGenerator random(7);
    qint64 committed = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const int lines = 1 + int(random.bounded(4));
        // Each printed line is one commit; the commit the kill cut short may or may not be there.
        const int printed = runAndKill("write", path, lines);
        EXPECT_EQ(filesWithMarker(dir.path()), QStringList());
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, eitherPassword()).ok());
        const qint64 batches = kb.ReadInfoInt(QStringLiteral("Batches"), -1);
        EXPECT_GE(batches, committed + printed);
        EXPECT_LE(batches, committed + printed + 1);
        EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM ATTACH", -1).valueOr(-1), batches * 3);
        auto note = kv::test::database(kb).prepare("SELECT TXT FROM NODE WHERE ID = 1");
        ASSERT_TRUE(note->step().valueOr(false));
        EXPECT_TRUE(note->text(0).startsWith(QStringLiteral("CRASH-MARKER note saved in batch %1 ").arg(batches)));
        EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
        committed = batches;
    }
}

TEST(MaintenanceCrash, KilledPasswordChangesAndCompactsLeaveOneWholeFile) {
    for (const char* mode : {"passwd", "compact"}) {
        SCOPED_TRACE(mode);
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("kb.kvr"));
        createFile(path, 400);
        QString expected;
        {
            KnowledgeBase kb;
            ASSERT_TRUE(kb.OpenKnowledgeBase(path, eitherPassword()).ok());
            expected = contentSummary(kb);
        }
        QRandomGenerator random(11);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            (void)runAndKill(mode, path, 1 + int(random.bounded(30)));
            EXPECT_EQ(filesWithMarker(dir.path()), QStringList());
            KnowledgeBase kb;
            Status opened = kb.OpenKnowledgeBase(path, eitherPassword());
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().message);
            EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
            EXPECT_EQ(contentSummary(kb), expected);
        }
    }
}
