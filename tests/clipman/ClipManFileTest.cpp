/*
 * Checks the history file that ExportClipHistoryFile writes and ImportClipHistoryFile reads: an
 * SQLite database with a ClipMan table. A round trip must keep every text, the empty one included,
 * in its order. A new export replaces earlier rows. Tables of another layout are read as far as
 * their columns allow and then rebuilt. Files that are not such a database, or whose values cannot
 * be unpacked, are refused and their bytes left untouched. The two helpers read a file's raw bytes
 * and build fixture files by running SQL through SqliteDatabase.
 */
#include "clipman/ClipManFile.h"
#include "store/SqliteDatabase.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::clipman;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The database is opened with create access, so even the empty SQL of the "empty file" case leaves
// a database file behind.
void runSql(const QString& path, std::string_view sql) {
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SqliteDatabase::Access::ReadWriteCreate));
    ASSERT_TRUE(db.exec(sql)) << sql;
}

}  // namespace

TEST(ClipManFileTest, ExportAndImportKeepTextsAndOrderAndReplaceEarlierRows) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("History.ClbMan"));
    // One mebibyte of "x" with "end" after it, so a cut-off value would show in the comparison.
    const QString large = QString(1 << 20, u'x') + QStringLiteral("end");
    // The texts cover CR LF, characters outside ASCII including one outside the Basic Multilingual
    // Plane, and an empty string.
    const QStringList texts{QStringLiteral("first\r\nline"), QStringLiteral("Grüße 𝄞 €"), large, QString()};
    ASSERT_TRUE(ExportClipHistoryFile(path, texts));
    // The values are packed: the megabyte of text takes far less room.
    EXPECT_LT(QFile(path).size(), 200 * 1024);
    auto back = ImportClipHistoryFile(path);
    ASSERT_TRUE(back) << back.error().message.toStdString();
    EXPECT_EQ(*back, texts);

    // Exporting into the same path again leaves only the new row, not the four earlier ones.
    ASSERT_TRUE(ExportClipHistoryFile(path, {QStringLiteral("only")}));
    back = ImportClipHistoryFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, QStringList{QStringLiteral("only")});
}

TEST(ClipManFileTest, TablesWithoutIdOrValueAreRebuiltAndPlainTextsRead) {
    test::TempDir dir;
    struct Case {
        const char* name;
        const char* sql;
        QStringList texts;
    };
    // A table with only VALUE is read as plain text. A table without VALUE yields no texts. A file
    // with no table at all also yields an empty list, not an error.
    const Case cases[] = {
        {"no ID", "CREATE TABLE ClipMan (VALUE TEXT); INSERT INTO ClipMan VALUES ('x'), ('y');", {"x", "y"}},
        {"no VALUE", "CREATE TABLE ClipMan (ID INTEGER, Other TEXT); INSERT INTO ClipMan VALUES (1, 'z');", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".ClbMan"));
        runSql(path, c.sql);
        auto texts = ImportClipHistoryFile(path);
        ASSERT_TRUE(texts) << c.name << ": " << texts.error().message.toStdString();
        EXPECT_EQ(*texts, c.texts) << c.name;
        // The table now has our layout: exporting and importing works as for a new file.
        ASSERT_TRUE(ExportClipHistoryFile(path, {QStringLiteral("again")})) << c.name;
        EXPECT_EQ(*ImportClipHistoryFile(path), QStringList{QStringLiteral("again")}) << c.name;
    }
}

TEST(ClipManFileTest, ForeignOrDamagedFilesAreRefusedAndLeftAsTheyWere) {
    test::TempDir dir;
    const QString text = dir.file(QStringLiteral("notes.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'n'));
    }
    const QString other = dir.file(QStringLiteral("other.db"));
    runSql(other, "CREATE TABLE NODE (ID INTEGER); INSERT INTO NODE VALUES (7);");
    const QString damaged = dir.file(QStringLiteral("damaged.ClbMan"));
    runSql(damaged,
           "CREATE TABLE ClipMan (ID INTEGER PRIMARY KEY AUTOINCREMENT, VALUE BLOB);"
           "INSERT INTO ClipMan (VALUE) VALUES (x'4B5643420200000010000000FFFF');");

    // A plain text file, a database without a ClipMan table, and a ClipMan row whose blob the
    // importer cannot unpack.
    for (const QString& path : {text, other, damaged}) {
        const QByteArray before = fileBytes(path);
        auto imported = ImportClipHistoryFile(path);
        ASSERT_FALSE(imported) << path.toStdString();
        // Either refusal code is accepted for each of the three.
        EXPECT_TRUE(imported.error().code == NotAKnowledgeBase || imported.error().code == Damaged)
            << imported.error().message.toStdString();
        // Export into the first two is refused as well. For the damaged file only the import is
        // checked.
        if (path != damaged) {
            EXPECT_FALSE(ExportClipHistoryFile(path, {QStringLiteral("x")})) << path.toStdString();
        }
        // Comparing the raw bytes shows that neither refused call wrote to the file.
        EXPECT_EQ(fileBytes(path), before) << path.toStdString();
    }
    // A missing file reports NotFound, and the import does not create it.
    auto missing = ImportClipHistoryFile(dir.file(QStringLiteral("missing.ClbMan")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, NotFound);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("missing.ClbMan"))));
}
