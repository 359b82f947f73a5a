// Errors that name their real cause: a full disk, a damaged page, a file held elsewhere.

#include "attachments/AttachStore.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "support/FaultVfs.h"
#include "support/FileBytes.h"
#include "support/Kvrtool.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <optional>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kv;
using kv::test::readAll;
using kv::test::writeAll;

namespace {

// Before any database is opened in this program.
const bool fullDiskReady = test::installFaultVfs();
// The comma expression calls the setter during static initialisation and yields true, so the
// iteration count is lowered to 1000 as a side effect of defining a constant.
const bool cheapKeys = (crypto::setIterationsForTests(1000), true);

// Builds prompt callbacks that always answer with the given password. askNewPassword is used when
// a file is created, always with cipher 1, and askPassword when an existing file is opened.
OpenPrompts prompts(const QString& password) {
    OpenPrompts result;
    result.askNewPassword = [password](const QString&) { return std::optional<NewPassword>(NewPassword{password, 1}); };
    result.askPassword = [password](const QString&) { return std::optional<QString>(password); };
    return result;
}

// Inserts count top-level notes straight through SQL. Each holds 1500 characters of one letter,
// cycling a to z by i % 26, so the file grows by several pages.
void addNotes(KnowledgeBase& kb, int count) {
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, 'n', ?2)", i,
                             QString(1500, QChar(u'a' + i % 26)))
                        .ok());
}

// Returns the first row of SQLite's integrity_check, which is "ok" for a sound file. A failed
// prepare returns the error text, and a failed or empty step returns "no answer", so each of these
// compares unequal to "ok".
QString integrity(KnowledgeBase& kb) {
    auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
    if (!check)
        return check.error().message;
    auto row = check->step();
    return row && *row ? check->text(0) : QStringLiteral("no answer");
}

}  // namespace

// Runs two operations under a simulated full disk: an attachment import into the open file, then a
// repair that writes a new file beside it.
TEST(StoreErrors, FullDiskIsNamedAndLosesNothing) {
    ASSERT_TRUE(fullDiskReady);
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("full.kvr"));
    const QString source = dir.file(QStringLiteral("big.bin"));
    writeAll(source, QByteArray(300000, 'z'));
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts({})).ok());
    addNotes(kb, 30);

    // attach: the file gets no room for the content.
    AttachStore store(kb);
    // FullDisk is held in an optional so it can be reset to lift the fault and emplaced again for
    // the next file name.
    auto full = std::make_optional<test::FullDisk>("full.kvr");
    const ImportResult attached = store.ImportPaths(1, 0, {source});
    ASSERT_FALSE(attached.status.ok());
    EXPECT_TRUE(attached.status.error().message.contains(QStringLiteral("disk is full")))
        << qPrintable(attached.status.error().message);
    // The fault is lifted before the checks so they read the file normally. The failed import must
    // leave no ATTACH row.
    full.reset();
    EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM ATTACH", -1).valueOr(-1), 0);
    EXPECT_EQ(integrity(kb), QStringLiteral("ok"));

    // repair: the new file beside the old one gets no room; the old one stays as it was.
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    const QByteArray before = readAll(path);
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts({})).ok());
    // The fault now targets the repair's new file, the database name plus .tmp.
    full.emplace("full.kvr.tmp");
    auto repaired = RepairKnowledgeBase(kb, noProgress());
    full.reset();
    ASSERT_FALSE(repaired.ok());
    EXPECT_TRUE(repaired.error().message.contains(QStringLiteral("disk is full")))
        << qPrintable(repaired.error().message);
    // The message must not mention "malformed", so a full disk is never reported as damage.
    EXPECT_FALSE(repaired.error().message.contains(QStringLiteral("malformed")));
    // After the failed repair, kb is still open on the old file, which holds all 30 notes and
    // passes the integrity check.
    ASSERT_TRUE(kb.isOpen());
    EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
    EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM NODE", -1).valueOr(-1), 30);
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    // Closing must leave no .tmp copy behind.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

TEST(StoreErrors, DamagedEncryptedPageIsNamedWithItsNumber) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("damaged.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts(QStringLiteral("pw"))).ok());
        addNotes(kb, 60);
    }
    QByteArray bytes = readAll(path);
    // The page count leaves out the header: pages = (file size - headerSize) / pageSize. Pages are
    // numbered from 1, so this count is also the number of the last page.
    const int pageSize = crypto::newFilePageSize();
    const qint64 pages = (bytes.size() - crypto::headerSize) / pageSize;
    ASSERT_GT(pages, 10);
    // Flips bits in a byte 100 bytes before the end of the file.
    bytes[bytes.size() - 100] = char(bytes[bytes.size() - 100] ^ 0x5a);  // inside the last page
    writeAll(path, bytes);

    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts(QStringLiteral("pw"))).ok());
    auto sum = kv::test::database(kb).queryInt("SELECT sum(length(TXT)) FROM NODE", 0);
    ASSERT_FALSE(sum.ok());
    // The error has code Damaged and names the page, which equals pages because the flipped byte
    // lies in the last page.
    EXPECT_EQ(sum.error().code, Damaged);
    EXPECT_TRUE(sum.error().message.contains(QStringLiteral("damaged at page %1").arg(pages)))
        << qPrintable(sum.error().message);
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());

    // Every page but the first damaged: the note lookup fails, and says why.
    bytes = readAll(path);
    // Starts one page past the header, so the first page stays whole and the file still opens.
    // Byte 10 of every later page is flipped.
    for (qint64 at = crypto::headerSize + pageSize + 10; at < bytes.size(); at += pageSize)
        bytes[at] = char(bytes[at] ^ 0x33);
    writeAll(path, bytes);
    qputenv("KVR_PASSWORD", "pw");
    // Lists the attachments of note 1. Its page is now unreadable, so the tool must report the
    // damage, not "is not a note" and not a generic disk I/O error.
    const test::ToolRun listed = test::kvrtool({QStringLiteral("attachments"), path, QStringLiteral("1")});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_FALSE(listed.err.contains(QStringLiteral("is not a note"))) << qPrintable(listed.err);
    EXPECT_TRUE(listed.err.contains(QStringLiteral("damaged at page"))) << qPrintable(listed.err);
    EXPECT_FALSE(listed.err.contains(QStringLiteral("disk I/O error"))) << qPrintable(listed.err);
}

TEST(StoreErrors, UnreadableFileSaysPermissionDenied) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("private.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts({})).ok());
    }
    // The directory stays readable and searchable, so only the file's own permissions, cleared
    // next, stop the read.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QFile::setPermissions(path, {});
    // The superuser reads everything: the tool then runs as nobody.
    QString program = QStringLiteral(KVRTOOL_PATH);
    QStringList args{QStringLiteral("info"), path};
    // As root the read would succeed, so the tool is run through setpriv as uid and gid 65534 with
    // no supplementary groups. Without setpriv the test is skipped.
    if (::geteuid() == 0) {
        if (!QFile::exists(QStringLiteral("/usr/bin/setpriv")))
            GTEST_SKIP() << "runs as root without setpriv";
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), program} +
               args;
        program = QStringLiteral("/usr/bin/setpriv");
    }
    QProcess tool;
    tool.start(program, args);
    // Waits at most 60 seconds for the tool to exit.
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("permission denied"))) << qPrintable(err);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}
