// Writers in other processes against compact, repair and password change: every write that was
// acknowledged (kvrtool add exited 0) must be in the file afterwards, and the file must be sound.

#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kv;

namespace {

const bool cheapKeys = (crypto::setIterationsForTests(1000), true);
const QString password = QStringLiteral("pw");

OpenPrompts prompts(bool encrypted) {
    OpenPrompts result;
    result.askNewPassword = [encrypted](const QString&) {
        return std::optional<NewPassword>(NewPassword{encrypted ? password : QString(), 1});
    };
    result.askPassword = [](const QString&) { return std::optional<QString>(password); };
    return result;
}

// A shell loop of `count` kvrtool adds; prints the title of every add that succeeded, and the
// error of every one that failed on stderr.
std::unique_ptr<QProcess> startWriter(const QString& path, const QString& tag, int count) {
    auto writer = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVR_PASSWORD"), password);
    env.insert(QStringLiteral("KV_TOOL"), QStringLiteral(KVRTOOL_PATH));
    env.insert(QStringLiteral("KV_FILE"), path);
    env.insert(QStringLiteral("KV_TAG"), tag);
    env.insert(QStringLiteral("KV_COUNT"), QString::number(count));
    writer->setProcessEnvironment(env);
    writer->start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("i=0; while [ $i -lt $KV_COUNT ]; do i=$((i+1)); "
                        "\"$KV_TOOL\" add \"$KV_FILE\" --note \"$KV_TAG-$i\" >/dev/null && echo \"$KV_TAG-$i\"; "
                        "done")});
    EXPECT_TRUE(writer->waitForStarted());
    return writer;
}

struct Outcome {
    QSet<QString> acknowledged;
    int attempts = 0;
    QString errors;
};

Outcome finish(std::vector<std::unique_ptr<QProcess>>& writers, std::vector<QByteArray>& said, int perWriter) {
    Outcome outcome;
    for (std::size_t i = 0; i < writers.size(); ++i) {
        QProcess& writer = *writers[i];
        EXPECT_TRUE(writer.waitForFinished(120000));
        said[i] += writer.readAllStandardOutput();
        for (const QByteArray& line : said[i].split('\n'))
            if (!line.isEmpty())
                outcome.acknowledged.insert(QString::fromUtf8(line));
        outcome.errors += QString::fromUtf8(writer.readAllStandardError());
        outcome.attempts += perWriter;
    }
    return outcome;
}

void expectAllThereAndSound(const QString& path, bool encrypted, const Outcome& outcome) {
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts(encrypted)).ok());
    auto stmt = kv::test::database(kb).prepare("SELECT NAME FROM NODE");
    ASSERT_TRUE(stmt.ok());
    auto names = stmt->textColumn();
    ASSERT_TRUE(names.ok());
    const QSet<QString> present(names->begin(), names->end());
    int lost = 0;
    for (const QString& title : outcome.acknowledged)
        if (!present.contains(title)) {
            ++lost;
            ADD_FAILURE() << "acknowledged but lost: " << qPrintable(title);
        }
    EXPECT_EQ(lost, 0) << "of " << outcome.acknowledged.size() << " acknowledged adds";
    auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.ok());
    auto row = check->step();
    ASSERT_TRUE(row.ok() && *row);
    EXPECT_EQ(check->text(0), QStringLiteral("ok"));
}

}  // namespace

// Compact, repair and password change run in this process, over and over, while two other
// processes add notes; each operation opens the file anew, as the program does.
TEST(MaintenanceConcurrency, NoAcknowledgedWriteIsLost) {
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("busy.kvr"));
        {
            KnowledgeBase kb;
            ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts(encrypted)).ok());
        }
        constexpr int perWriter = 25;
        std::vector<std::unique_ptr<QProcess>> writers;
        writers.push_back(startWriter(path, QStringLiteral("a"), perWriter));
        writers.push_back(startWriter(path, QStringLiteral("b"), perWriter));

        // Each round waits for the next acknowledged add of one writer, so that the rounds spread
        // over the writers' run instead of starving them.
        std::vector<QByteArray> said(writers.size());
        int operations = 0;
        for (int round = 0; round < 9; ++round) {
            QProcess& writer = *writers[std::size_t(round) % writers.size()];
            if (writer.state() != QProcess::NotRunning && writer.waitForReadyRead(20000))
                said[std::size_t(round) % writers.size()] += writer.readAllStandardOutput();
            KnowledgeBase kb;
            Status opened = kb.OpenKnowledgeBase(path, prompts(encrypted));
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().message);
            Status done;
            switch (round % 3) {
                case 0:
                    done = CompactKnowledgeBase(kb, noProgress());
                    break;
                case 1: {
                    auto repaired = RepairKnowledgeBase(kb, noProgress());
                    done = repaired.ok() ? Status() : Status(repaired.error());
                    break;
                }
                default:
                    // Plain files stay plain (the writers have no password for them); encrypted ones
                    // get a new cipher and salt under the same password.
                    done = encrypted ? ChangePassword(kb, {password, round % 2 ? 4 : 1}, noProgress())
                                     : CompactKnowledgeBase(kb, noProgress());
                    break;
            }
            EXPECT_TRUE(done.ok()) << qPrintable(done.error().message);
            ++operations;
        }
        const Outcome outcome = finish(writers, said, perWriter);
        EXPECT_GE(operations, 3);
        // Writers wait for the file while it is busy: none of them gives up.
        EXPECT_EQ(outcome.acknowledged.size(), outcome.attempts) << qPrintable(outcome.errors);
        expectAllThereAndSound(path, encrypted, outcome);
    }
}
