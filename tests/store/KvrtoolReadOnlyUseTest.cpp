// Commands that only read never change the file, not even on close or after a read error; the
// focused node is written by a window that shows the tree, and only when it changed.

#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "support/Kvrtool.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::kvrtool;
using kv::test::ToolRun;

namespace {

QByteArray digest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// A knowledge base with a few notes, plain or encrypted with "pw" (cheap keys: kvrtool reads the
// key derivation's cost from the file).
QString makeKnowledgeBase(test::TempDir& dir, const QString& name, bool encrypted) {
    crypto::setIterationsForTests(1000);
    const QString path = dir.file(name);
    KnowledgeBase kb;
    EXPECT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(encrypted ? QStringLiteral("pw") : QString())).ok());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, ?2, zeroblob(3000))",
                             i, QStringLiteral("note %1").arg(i))
                        .ok());
    EXPECT_TRUE(kb.CloseKnowledgeBase().ok());
    return path;
}

const QList<QStringList> readingCommands{
    {QStringLiteral("info")},
    {QStringLiteral("info"), QStringLiteral("--json")},
    {QStringLiteral("tree")},
    {QStringLiteral("tree"), QStringLiteral("--json")},
    {QStringLiteral("cat"), QStringLiteral("3")},
    {QStringLiteral("get-info"), QStringLiteral("FocusID")},
    {QStringLiteral("attachments"), QStringLiteral("3")},
};

// Runs every reading command; answers the names of those that changed the file.
QStringList commandsThatWrote(const QString& path, bool encrypted,
                              const QList<QStringList>& commands = readingCommands) {
    QStringList wrote;
    for (const QStringList& command : commands) {
        const QByteArray before = digest(path);
        QStringList args{command.first(), path};
        args += command.mid(1);
        args << QStringLiteral("--password-stdin");
        kvrtool(args, encrypted ? "pw\n" : "");
        if (digest(path) != before)
            wrote << command.join(u' ');
    }
    return wrote;
}

}  // namespace

TEST(ReadOnlyUse, ReadingCommandsLeaveEveryByte) {
    test::TempDir dir;
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        const QString path = makeKnowledgeBase(dir, encrypted ? "e.kvr" : "p.kvr", encrypted);
        EXPECT_EQ(commandsThatWrote(path, encrypted), QStringList());
    }
}

TEST(ReadOnlyUse, ReadErrorsOnADamagedEncryptedFileWriteNothing) {
    test::TempDir dir;
    const QString intact = makeKnowledgeBase(dir, QStringLiteral("e.kvr"), true);
    const qint64 size = QFileInfo(intact).size();
    // Damage each page of the database in turn (the first 4 KB are the encryption header).
    for (qint64 offset = 4096 + 1500; offset < size; offset += 4096) {
        SCOPED_TRACE(offset);
        const QString damaged = dir.file(QStringLiteral("d.kvr"));
        QFile::remove(damaged);
        ASSERT_TRUE(QFile::copy(intact, damaged));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write("XXXXXXXX");
        file.close();
        EXPECT_EQ(commandsThatWrote(damaged, true, readingCommands.mid(1, 4)), QStringList());
    }
}

TEST(ReadOnlyUse, FocusIsWrittenOnlyByAWindowAndOnlyWhenItChanged) {
    test::TempDir dir;
    const QString path = makeKnowledgeBase(dir, QStringLiteral("p.kvr"), false);
    // Set from the command line, it stays: kvrtool's own close does not overwrite it.
    ASSERT_EQ(kvrtool({QStringLiteral("set-info"), path, QStringLiteral("FocusID"), QStringLiteral("3")}).exitCode, 0);
    EXPECT_EQ(kvrtool({QStringLiteral("get-info"), path, QStringLiteral("FocusID")}).out, QStringLiteral("3\n"));

    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("3")).ok());  // unchanged: nothing written
    const QByteArray unchanged = digest(path);
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("3")).ok());
    EXPECT_EQ(digest(path), unchanged);

    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("5")).ok());
    EXPECT_EQ(kvrtool({QStringLiteral("get-info"), path, QStringLiteral("FocusID")}).out, QStringLiteral("5\n"));

    // An empty value deletes the entry; deleting what is not there writes nothing.
    ASSERT_EQ(kvrtool({QStringLiteral("set-info"), path, QStringLiteral("FocusID"), QString()}).exitCode, 0);
    const QByteArray deleted = digest(path);
    ASSERT_EQ(kvrtool({QStringLiteral("set-info"), path, QStringLiteral("FocusID"), QString()}).exitCode, 0);
    EXPECT_EQ(digest(path), deleted);
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    EXPECT_FALSE(kb.ReadInfoEntry(QStringLiteral("FocusID"))->has_value());
    ASSERT_TRUE(kb.CloseKnowledgeBase(QString()).ok());  // no focus, no entry: unchanged
    EXPECT_EQ(digest(path), deleted);
}
