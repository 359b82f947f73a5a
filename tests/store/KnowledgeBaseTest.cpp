#include "store/KnowledgeBase.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

OpenPrompts noPassword()
{
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    return prompts;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(OpenKnowledgeBase, CancelledCreationMakesNoFile)
{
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

    OpenPrompts badCipher;
    badCipher.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{QStringLiteral("pw"), 99}); };
    Status refused = kb.OpenKnowledgeBase(path, badCipher);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, InvalidArgument);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(kb.isOpen());
}

TEST(OpenKnowledgeBase, SecondOpenOfTheSameFileIsRefusedUntilClosed)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("held.kvr"));
    KnowledgeBase first;
    ASSERT_TRUE(first.OpenKnowledgeBase(path, noPassword()).ok());
    ASSERT_TRUE(first.WriteInfo(QStringLiteral("Marker"), QStringLiteral("1")).ok());

    KnowledgeBase second;
    Status refused = second.OpenKnowledgeBase(path, noPassword());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, CannotOpen);
    EXPECT_TRUE(refused.error().message.startsWith(QStringLiteral("Cannot open file:'") + path + QStringLiteral("' Error code: 30364. ErrorMessage: ")))
        << qPrintable(refused.error().message);
    EXPECT_FALSE(second.isOpen());

    ASSERT_TRUE(first.CloseKnowledgeBase().ok());
    ASSERT_TRUE(second.OpenKnowledgeBase(path, noPassword()).ok());
    EXPECT_EQ(second.ReadInfo(QStringLiteral("marker")), QStringLiteral("1"));
}

TEST(OpenKnowledgeBase, ReadOnlyEntryOpensReadOnlyAndKeepsFocus)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("ro.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, noPassword()).ok());
        ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnly"), true).ok());
        ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("17")).ok());
    }
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, noPassword()).ok());
    EXPECT_TRUE(kb.isReadOnly());
    EXPECT_EQ(kb.ReadInfoInt(QStringLiteral("FocusID"), 0), 17);
    Status write = kb.WriteInfo(QStringLiteral("Other"), QStringLiteral("x"));
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().code, ReadOnlyFile);
    EXPECT_FALSE(kb.database().exec("DELETE FROM NODE").ok());  // the connection refuses writes too
    ASSERT_TRUE(kb.CloseKnowledgeBase(QStringLiteral("99")).ok());  // nothing stored while read-only
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, noPassword()).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("FocusID")), QStringLiteral("17"));
}

TEST(Info, ReadAndWriteRules)
{
    test::TempDir dir;
    KnowledgeBase kb;
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("x"), QStringLiteral("closed")), QStringLiteral("closed"));
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("info.kvr")), noPassword()).ok());

    // Keys are case-insensitive.
    ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnlyX"), false).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("readonlyx")), QStringLiteral("0"));
    EXPECT_FALSE(kb.ReadInfoBool(QStringLiteral("READONLYX"), true));

    // An empty value on a missing entry appends it; on an existing one deletes it.
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("FocusID"), QString()).ok());
    EXPECT_EQ(kb.database().queryInt("SELECT count(*) FROM INFO WHERE NAME = 'FocusID'", -1).valueOr(-1), 1);
    ASSERT_TRUE(kb.WriteInfoInt(QStringLiteral("FocusID"), 42).ok());
    EXPECT_EQ(kb.ReadInfoInt(QStringLiteral("focusID"), 0), 42);
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("FocusID"), QString()).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("FocusID"), QStringLiteral("gone")), QStringLiteral("gone"));

    // Only the first 30 characters of a name count.
    const QString longName = QStringLiteral("A").repeated(30) + QStringLiteral("0123456789");
    ASSERT_TRUE(kb.WriteInfo(longName, QStringLiteral("v")).ok());
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("a").repeated(30) + QStringLiteral("zzz")), QStringLiteral("v"));

    // An empty name does nothing.
    ASSERT_TRUE(kb.WriteInfo(QString(), QStringLiteral("v")).ok());
    EXPECT_EQ(kb.ReadInfo(QString(), QStringLiteral("d")), QStringLiteral("d"));

    // Values with quotes and SQL stay plain data.
    const QString tricky = QStringLiteral("'); DROP TABLE NODE; --");
    ASSERT_TRUE(kb.WriteInfo(tricky, tricky).ok());
    EXPECT_EQ(kb.ReadInfo(tricky), tricky);
    EXPECT_TRUE(kb.database().tableExists("NODE"));
}

TEST(OpenKnowledgeBase, ForeignAndDamagedFilesAreRefusedAndLeftAsTheyWere)
{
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
        ASSERT_TRUE(kb.OpenKnowledgeBase(damaged, noPassword()).ok());
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(kb.database().run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, 'n', ?2)",
                                          i, QString(2000, u'x')).ok());
    }
    QByteArray bytes = readAll(damaged);
    for (qsizetype i = 4096; i < bytes.size(); i += 7)  // the header page stays, the rest is noise
        bytes[i] = char(i * 31);
    writeFile(damaged, bytes);
    const QString truncated = dir.file(QStringLiteral("truncated.kvr"));
    writeFile(truncated, readAll(damaged).left(50));

    for (const QString& path : {text, foreign, damaged, truncated}) {
        const QByteArray before = readAll(path);
        KnowledgeBase kb;
        Status opened = kb.OpenKnowledgeBase(path, noPassword());
        if (opened.ok()) {  // SQLite may only notice damage when the pages are read
            auto count = kb.database().queryInt("SELECT count(*) FROM NODE WHERE length(TXT) > 0", 0);
            EXPECT_FALSE(count.ok() && *count == 200) << qPrintable(path);
            (void)kb.CloseKnowledgeBase();
            continue;
        }
        EXPECT_FALSE(opened.error().message.isEmpty()) << qPrintable(path);
        EXPECT_FALSE(opened.error().isSilent()) << qPrintable(path);
        EXPECT_FALSE(kb.isOpen());
        EXPECT_EQ(readAll(path), before) << qPrintable(path);
    }
}
