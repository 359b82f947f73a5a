/*
 * Tests opening, creating and closing knowledge base files through KnowledgeBase, its INFO
 * name-value entries, and the command-line tool's handling of the same files. Each test supplies
 * OpenPrompts callbacks that answer requests for a new or an existing password. Support helpers
 * provide temporary directories, raw file bytes and direct access to the underlying SQLite
 * connection. Checks cover the returned Status codes and messages, and that a refused file keeps
 * every byte. Key derivation is made cheap once at load time so encrypted files open quickly.
 */
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::readAll;
using kv::test::writeAll;

namespace {

// The comma expression runs setIterationsForTests during static initialization, before any test
// body; the bool exists only to hold that call.
const bool cheapKeys = (crypto::setIterationsForTests(1000), true);

// ASSERT_TRUE in a void helper returns only from the helper: the failure is recorded but the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Returning nullopt cancels creation. The prompt is asked exactly once, with the path. The error
// is silent, meaning there is nothing to show, and no file is left behind.
TEST(OpenKnowledgeBase, CancelledCreationMakesNoFile) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("new.kvr"));
    KnowledgeBase kb;
    int asked = 0;
    OpenPrompts cancel;
    cancel.askNewPassword = [&](const QString& asking) {
        EXPECT_EQ(asking, path);
        ++asked;
        return std::optional<NewPassword>();
    };
    Status cancelled = kb.OpenKnowledgeBase(path, cancel);
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(cancelled.ok());
    EXPECT_TRUE(cancelled.error().isSilent());
    EXPECT_FALSE(QFile::exists(path));

    // Cipher 99 is not a known code, so creation is refused with InvalidArgument before any file
    // is written, and the object stays closed.
    OpenPrompts badCipher;
    badCipher.askNewPassword = [](const QString&) {
        return std::optional<NewPassword>(NewPassword{QStringLiteral("pw"), 99});
    };
    Status refused = kb.OpenKnowledgeBase(path, badCipher);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, InvalidArgument);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(kb.isOpen());
}

// While the first object holds the file open, a second open fails as Busy rather than as an
// unopenable file. Once the first closes, the second opens and finds the marker by a key in
// another case.
TEST(OpenKnowledgeBase, SecondOpenOfTheSameFileIsRefusedUntilClosed) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("held.kvr"));
    KnowledgeBase first;
    ASSERT_TRUE(first.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    ASSERT_TRUE(first.WriteInfo(QStringLiteral("Marker"), QStringLiteral("1")).ok());

    KnowledgeBase second;
    Status refused = second.OpenKnowledgeBase(path, test::newFilePrompts());
    ASSERT_FALSE(refused.ok());
    // Held, not unopenable: the file is busy, the error names it and SQLite's code.
    EXPECT_EQ(refused.error().code, Busy);
    EXPECT_EQ(refused.error().path, path);
    // Extended SQLite result codes keep the primary code in the low 8 bits, so masking leaves 5
    // for a busy file.
    EXPECT_EQ(refused.error().sqliteCode & 0xff, 5) << "SQLITE_BUSY";
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("busy"))) << qPrintable(refused.error().message);
    EXPECT_FALSE(refused.error().message.contains(QStringLiteral("Cannot open")))
        << qPrintable(refused.error().message);
    EXPECT_FALSE(second.isOpen());

    ASSERT_TRUE(first.CloseKnowledgeBase().ok());
    ASSERT_TRUE(second.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    EXPECT_EQ(second.ReadInfo(QStringLiteral("marker")), QStringLiteral("1"));
}

// A file whose ReadOnly entry is true opens read-only. Writes fail with ReadOnlyFile both through
// the object and on the raw connection. The focus given at close is stored as FocusID only while
// the file is writable, so the 17 from the first close survives the later close with 99.
TEST(OpenKnowledgeBase, ReadOnlyEntryOpensReadOnlyAndKeepsFocus) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("ro.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
        ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnly"), true).ok());
        // The argument is the focused node id that the close stores as FocusID.
        ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("17")).ok());
    }
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    EXPECT_TRUE(kb.isReadOnly());
    EXPECT_EQ(kb.ReadInfoInt(QStringLiteral("FocusID"), 0), 17);
    Status write = kb.WriteInfo(QStringLiteral("Other"), QStringLiteral("x"));
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().code, ReadOnlyFile);
    EXPECT_FALSE(kv::test::database(kb).exec("DELETE FROM NODE").ok());  // the connection refuses writes too
    ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("99")).ok());       // nothing stored while read-only
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("FocusID")), QStringLiteral("17"));
}

TEST(Info, ReadAndWriteRules) {
    test::TempDir dir;
    KnowledgeBase kb;
    // With no file open, ReadInfo answers the given default.
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("x"), QStringLiteral("closed")), QStringLiteral("closed"));
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("info.kvr")), test::newFilePrompts()).ok());

    // Keys are case-insensitive.
    ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnlyX"), false).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("readonlyx")), QStringLiteral("0"));
    EXPECT_FALSE(kb.ReadInfoBool(QStringLiteral("READONLYX"), true));

    // An empty value on a missing entry appends it; on an existing one deletes it.
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("FocusID"), QString()).ok());
    // A count of 1 shows that the empty write on a missing name inserted a row.
    EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM INFO WHERE NAME = 'FocusID'", -1).valueOr(-1), 1);
    ASSERT_TRUE(kb.WriteInfoInt(QStringLiteral("FocusID"), 42).ok());
    EXPECT_EQ(kb.ReadInfoInt(QStringLiteral("focusID"), 0), 42);
    // The second empty write finds the entry and deletes it, so the default comes back.
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("FocusID"), QString()).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("FocusID"), QStringLiteral("gone")), QStringLiteral("gone"));

    // Only the first 30 characters of a name count.
    const QString longName = QStringLiteral("A").repeated(30) + QStringLiteral("0123456789");
    ASSERT_TRUE(kb.WriteInfo(longName, QStringLiteral("v")).ok());
    // Both names share the same first 30 characters when case is ignored, so the differing tails
    // "0123456789" and "zzz" do not matter.
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("a").repeated(30) + QStringLiteral("zzz")), QStringLiteral("v"));

    // An empty name does nothing.
    ASSERT_TRUE(kb.WriteInfo(QString(), QStringLiteral("v")).ok());
    EXPECT_EQ(kb.ReadInfo(QString(), QStringLiteral("d")), QStringLiteral("d"));

    // Values with quotes and SQL stay plain data.
    const QString tricky = QStringLiteral("'); DROP TABLE NODE; --");
    ASSERT_TRUE(kb.WriteInfo(tricky, tricky).ok());
    EXPECT_EQ(kb.ReadInfo(tricky), tricky);
    // NODE still exists, so the text was bound as a value and not run as SQL.
    EXPECT_TRUE(kv::test::database(kb).tableExists("NODE"));
}

// Four files are tried: plain text, a SQLite database with other tables, a knowledge base
// scrambled past its first 4096 bytes, and a 50-byte prefix of it. Each must be refused with a
// visible error naming the path and keep its bytes. If one does open, reading it must not bring
// back all 200 notes.
TEST(OpenKnowledgeBase, ForeignAndDamagedFilesAreRefusedAndLeftAsTheyWere) {
    test::TempDir dir;
    const QString text = dir.file(QStringLiteral("text.kvr"));
    writeFile(text, QByteArray("just some text, not a database\n").repeated(200));
    const QString foreign = dir.file(QStringLiteral("foreign.kvr"));
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(foreign, SqliteDatabase::Access::ReadWriteCreate).ok());
        ASSERT_TRUE(db.exec("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x')").ok());
    }
    const QString damaged = dir.file(QStringLiteral("damaged.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(damaged, test::newFilePrompts()).ok());
        // 200 notes of 2000 characters spread the data over many pages, so the scrambling reaches
        // them.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(kv::test::database(kb)
                            .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, 'n', ?2)", i,
                                 QString(2000, u'x'))
                            .ok());
    }
    QByteArray bytes = readAll(damaged);
    // Every seventh byte from offset 4096 on is overwritten with i * 31 cut to a char.
    for (qsizetype i = 4096; i < bytes.size(); i += 7)  // the header page stays, the rest is noise
        bytes[i] = char(i * 31);
    writeFile(damaged, bytes);
    const QString truncated = dir.file(QStringLiteral("truncated.kvr"));
    // The scrambling left the first 4096 bytes alone, so this prefix equals the start of the
    // intact file.
    writeFile(truncated, readAll(damaged).left(50));

    for (const QString& path : {text, foreign, damaged, truncated}) {
        const QByteArray before = readAll(path);
        KnowledgeBase kb;
        Status opened = kb.OpenKnowledgeBase(path, test::newFilePrompts());
        if (opened.ok()) {  // SQLite may only notice damage when the pages are read
            auto count = kv::test::database(kb).queryInt("SELECT count(*) FROM NODE WHERE length(TXT) > 0", 0);
            EXPECT_FALSE(count.ok() && *count == 200) << qPrintable(path);
            if (!count.ok()) {  // the engine's error names the file and carries its result code
                EXPECT_EQ(QFileInfo(count.error().path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
                EXPECT_NE(count.error().sqliteCode, 0);
            }
            (void)kb.CloseKnowledgeBase();
            continue;
        }
        EXPECT_FALSE(opened.error().message.isEmpty()) << qPrintable(path);
        EXPECT_EQ(opened.error().path, path);
        EXPECT_FALSE(opened.error().isSilent()) << qPrintable(path);
        EXPECT_FALSE(kb.isOpen());
        // A refused open must not rewrite or extend the file.
        EXPECT_EQ(readAll(path), before) << qPrintable(path);
    }
}

namespace {

// Every request for an existing password gets the same text. askNewPassword stays unset, so
// creation would need it supplied separately.
OpenPrompts withPassword(const QString& password) {
    OpenPrompts prompts;
    prompts.askPassword = [password](const QString&) { return std::optional<QString>(password); };
    return prompts;
}

// ASSERT in a void helper only leaves the helper; callers check HasFailure afterwards.
void makeSqliteFile(const QString& path, const char* sql) {
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SqliteDatabase::Access::ReadWriteCreate).ok());
    ASSERT_TRUE(db.exec(sql).ok()) << sql;
}

// A label for SCOPED_TRACE paired with the exact bytes to write.
struct Shape {
    QString name;
    QByteArray bytes;
};

// Existing files that are not complete knowledge bases of ours: each must be refused as it is.
QList<Shape> refusedShapes(const test::TempDir& dir) {
    // Two sources are built, one plain and one encrypted: an empty new password with cipher 1
    // gives the plain one, "pw" the encrypted one. Each gets 20 notes of 500 characters, so it is
    // several pages long before it is cut.
    QList<Shape> shapes;
    const QString plain = dir.file(QStringLiteral("source-plain.kvr"));
    const QString encrypted = dir.file(QStringLiteral("source-encrypted.kvr"));
    for (const QString& path : {plain, encrypted}) {
        KnowledgeBase kb;
        OpenPrompts prompts;
        const bool encrypt = path == encrypted;
        prompts.askNewPassword = [encrypt](const QString&) {
            return std::optional<NewPassword>(NewPassword{encrypt ? QStringLiteral("pw") : QString(), 1});
        };
        EXPECT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(kv::test::database(kb)
                            .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, 'n', ?2)", i,
                                 QString(500, u'x'))
                            .ok());
    }
    shapes.append({QStringLiteral("empty"), {}});
    shapes.append({QStringLiteral("one byte"), QByteArray("x")});
    // Prefixes cut well below, just below and exactly at 4096 bytes, the size of the header page,
    // for both sources.
    for (int cut : {512, 4095, 4096}) {
        shapes.append({QStringLiteral("plain cut at %1").arg(cut), readAll(plain).left(cut)});
        shapes.append({QStringLiteral("encrypted cut at %1").arg(cut), readAll(encrypted).left(cut)});
    }
    const char* foreign[][2] = {
        {"foreign INFO(NAME, AGE)", "CREATE TABLE INFO (NAME TEXT, AGE INTEGER); INSERT INTO INFO VALUES ('ann', 41)"},
        {"INFO without NAME", "CREATE TABLE INFO (KEY TEXT, VALUE TEXT); INSERT INTO INFO VALUES ('k', 'v')"},
        {"our tables and one more",
         "CREATE TABLE INFO (NAME VARCHAR(30), VALUE TEXT); CREATE TABLE NODE (ID INTEGER PRIMARY KEY, ParentID "
         "INTEGER, NAME VARCHAR(255)); CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x')"},
        {"empty SQLite database", "PRAGMA user_version = 7"},
    };
    // The same made.db path is reused. It is removed first, so each shape holds only the tables
    // its own SQL creates.
    for (const auto& [name, sql] : foreign) {
        const QString path = dir.file(QStringLiteral("made.db"));
        QFile::remove(path);
        makeSqliteFile(path, sql);
        shapes.append({QString::fromLatin1(name), readAll(path)});
    }
    return shapes;
}

}  // namespace

// Each shape is written to the same path and opened with both password callbacks available, so
// only the file's content can decide between refusing and creating. The library and the tool must
// both refuse with the same message and leave the bytes unchanged.
TEST(OpenKnowledgeBase, OnlyAMissingPathIsCreatedAndNoForeignFileIsChanged) {
    test::TempDir dir;
    const QList<Shape> shapes = refusedShapes(dir);
    // The EXPECTs inside refusedShapes do not stop the test, so an incomplete shape list is caught
    // here.
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QString path = dir.file(QStringLiteral("shape.kvr"));
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(qPrintable(shape.name));
        writeFile(path, shape.bytes);
        {
            KnowledgeBase kb;
            OpenPrompts prompts = withPassword(QStringLiteral("pw"));
            prompts.askNewPassword = test::newFilePrompts().askNewPassword;
            Status opened = kb.OpenKnowledgeBase(path, prompts);
            EXPECT_FALSE(opened.ok());
            // The condition tests !opened.ok() first, so error() is read only after a failed open.
            EXPECT_TRUE(!opened.ok() &&
                        opened.error().message.contains(QStringLiteral("not a knowledge base or damaged")))
                << qPrintable(opened.ok() ? QStringLiteral("opened") : opened.error().message);
            EXPECT_FALSE(kb.isOpen());
        }
        EXPECT_EQ(readAll(path), shape.bytes);

        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVR_PASSWORD"), QStringLiteral("pw"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(KVRTOOL_PATH), {QStringLiteral("info"), path});
        // The 60-second cap keeps a hung tool from stalling the suite.
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 1);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("not a knowledge base or damaged"))) << qPrintable(err);
        EXPECT_EQ(readAll(path), shape.bytes);
        QFile::remove(path);
    }
}

// The .tmp and .tmp-journal files next to the knowledge base are deleted by the next successful
// open, whatever they contain.
TEST(OpenKnowledgeBase, StaleMaintenanceCopyIsRemovedAtTheNextOpen) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kept.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    }
    // What an interrupted password change leaves: possibly a decrypted copy.
    writeFile(path + QStringLiteral(".tmp"), "SQLite format 3\0 plaintext of every note");
    writeFile(path + QStringLiteral(".tmp-journal"), "journal");
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp-journal")));
}

// The tool meets a file held by this process. It waits, gives up by itself, exits 1 and explains
// that the file is open in the program instead of passing on SQLite's lock message.
TEST(OpenKnowledgeBase, FileHeldByTheProgramFailsAfterTheWaitWithTheCause) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("held.kvr"));
    KnowledgeBase holder;
    ASSERT_TRUE(holder.OpenKnowledgeBase(path, test::newFilePrompts()).ok());

    QProcess tool;
    tool.start(QStringLiteral(KVRTOOL_PATH), {QStringLiteral("info"), path});
    ASSERT_TRUE(tool.waitForFinished(60000));  // it gives up on its own
    EXPECT_EQ(tool.exitCode(), 1);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("the file is open in Kelvora"))) << qPrintable(err);
    EXPECT_FALSE(err.contains(QStringLiteral("database is locked"))) << qPrintable(err);
}
