/*
 * Runs the command-line tool as a child process through an encrypted file's whole life: it is
 * created with a cipher, inspected, a wrong password is rejected, the password and cipher are
 * changed, read-only is turned on and off, the file is compacted, checked for repair and finally
 * decrypted. kvrtool starts each run with the given arguments, stdin bytes and optional
 * KVR_PASSWORD. info parses the --json report. Each step depends on the password and state left by
 * the one before, so the order matters.
 */
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using kv::test::readAll;

namespace {

// exitCode stays -1 when the process did not end normally.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// KVR_PASSWORD is removed from the inherited environment first, so only the test decides whether
// the tool sees one. Closing stdin after writing lets a tool that reads password lines reach end
// of input instead of waiting.
ToolRun kvrtool(const QStringList& args, const QByteArray& input = {}, const QString& envPassword = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KVR_PASSWORD"));
    if (!envPassword.isEmpty())
        env.insert(QStringLiteral("KVR_PASSWORD"), envPassword);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KVRTOOL_PATH), args);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// If the output is not a JSON object, fromJson gives a null document and object() an empty object,
// so the value checks that follow fail.
QJsonObject info(const QString& path, const QString& password) {
    ToolRun run = kvrtool({QStringLiteral("info"), path, QStringLiteral("--json")}, {}, password);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

}  // namespace

TEST(KvrtoolMaintenance, EncryptedFileThroughItsWholeLife) {
    kv::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("secret.kvr"));
    ToolRun created = kvrtool({QStringLiteral("create"), path, QStringLiteral("--cipher"), QStringLiteral("blowfish"),
                               QStringLiteral("--password-stdin")},
                              "s3cret\n");
    ASSERT_EQ(created.exitCode, 0) << qPrintable(created.err);
    // An encrypted file does not begin with the plain SQLite header.
    EXPECT_FALSE(readAll(path).startsWith("SQLite format 3"));

    QJsonObject json = info(path, QStringLiteral("s3cret"));
    EXPECT_TRUE(json.value(QStringLiteral("encrypted")).toBool());
    EXPECT_EQ(json.value(QStringLiteral("cipher")).toString(), QStringLiteral("blowfish"));

    // A wrong password: exit 1, "wrong password", the file untouched.
    const QByteArray before = readAll(path);
    ToolRun wrong = kvrtool({QStringLiteral("set-info"), path, QStringLiteral("A"), QStringLiteral("b"),
                             QStringLiteral("--password-stdin")},
                            "nope\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("wrong password"))) << qPrintable(wrong.err);
    EXPECT_EQ(readAll(path), before);

    // passwd reads the old password and then the new one from stdin lines. The é checks that a
    // non-ASCII password read from stdin matches the same text given through the environment.
    ToolRun passwd = kvrtool({QStringLiteral("passwd"), path, QStringLiteral("--cipher"), QStringLiteral("square")},
                             "s3cret\nn\u00e9w\n");
    ASSERT_EQ(passwd.exitCode, 0) << qPrintable(passwd.err);
    json = info(path, QStringLiteral("n\u00e9w"));
    EXPECT_EQ(json.value(QStringLiteral("cipher")).toString(), QStringLiteral("square"));

    EXPECT_EQ(
        kvrtool({QStringLiteral("readonly"), path, QStringLiteral("on")}, {}, QStringLiteral("n\u00e9w")).exitCode, 0);
    EXPECT_TRUE(info(path, QStringLiteral("n\u00e9w")).value(QStringLiteral("readOnly")).toBool());
    // Compacting is refused with exit 1 while the ReadOnly flag is on.
    EXPECT_EQ(kvrtool({QStringLiteral("compact"), path}, {}, QStringLiteral("n\u00e9w")).exitCode, 1);
    EXPECT_EQ(kvrtool({QStringLiteral("readonly"), path, QStringLiteral("off"), QStringLiteral("--password-stdin")},
                      "n\u00e9w\n")
                  .exitCode,
              0);
    ToolRun compact = kvrtool({QStringLiteral("compact"), path}, {}, QStringLiteral("n\u00e9w"));
    EXPECT_EQ(compact.exitCode, 0) << qPrintable(compact.err);
    ToolRun repair = kvrtool({QStringLiteral("repair"), path}, {}, QStringLiteral("n\u00e9w"));
    EXPECT_EQ(repair.exitCode, 0) << qPrintable(repair.err);
    // repair reports "no problems" on the intact file.
    EXPECT_TRUE(repair.out.contains(QStringLiteral("no problems"))) << qPrintable(repair.out);

    // An empty new password decrypts: a plain SQLite file again.
    ToolRun decrypt = kvrtool({QStringLiteral("passwd"), path}, "n\u00e9w\n\n");
    ASSERT_EQ(decrypt.exitCode, 0) << qPrintable(decrypt.err);
    EXPECT_TRUE(readAll(path).startsWith("SQLite format 3"));
    EXPECT_FALSE(info(path, {}).value(QStringLiteral("encrypted")).toBool());
}
