#include "store/KnowledgeBase.h"
#include "store/Schema.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Returns the column names of table in declaration order; ordering by cid makes the list
// comparable with the TableDef field order. A failed step ends the loop like the last row does,
// and an unknown table yields no rows, so both give an empty list.
QStringList fieldsOf(SqliteDatabase& db, const char* table) {
    auto stmt = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    EXPECT_TRUE(stmt.ok());
    stmt->bind(1, QString::fromLatin1(table));
    QStringList names;
    while (stmt->step().valueOr(false))
        names << stmt->text(0);
    return names;
}

// Gives the field names in the order the schema declares them, to compare with fieldsOf.
QStringList expectedFields(const TableDef& table) {
    QStringList names;
    for (const FieldDef& field : table.fields)
        names << QString::fromLatin1(field.name);
    return names;
}

// Gives index names sorted by name. The sql IS NOT NULL filter drops the automatic indexes SQLite
// makes for constraints, since those have no SQL text.
QStringList indexesOf(SqliteDatabase& db) {
    auto stmt = db.prepare("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name");
    QStringList names;
    while (stmt->step().valueOr(false))
        names << stmt->text(0);
    return names;
}

// A file as an older version wrote it: NODE without CurrentFolder, ATTACH without ParentFolder.
void writeOldFile(const QString& path) {
    // Uses a bare connection rather than KnowledgeBase so the current schema is not applied. Row 3
    // is inserted and then deleted, which leaves sqlite_sequence holding 3 for NODE; the upgrade
    // test relies on that counter.
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SqliteDatabase::Access::ReadWriteCreate).ok());
    ASSERT_TRUE(
        db.exec("CREATE TABLE INFO (NAME VARCHAR(30), VALUE TEXT);"
                "CREATE TABLE NODE (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, Idx INTEGER,"
                " TYP TINYINT, Expanded BOOLEAN, NAME VARCHAR(255), Icon INTEGER, DateTime REAL, TXT BLOB);"
                "CREATE TABLE ATTACH (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, TYP TINYINT,"
                " NAME VARCHAR(255), FSize INTEGER, Attribute INTEGER, Modifed REAL, FILE BLOB, THUMB BLOB,"
                " NOTE TEXT);"
                "INSERT INTO INFO VALUES ('FocusID', '2');"
                "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, TXT)"
                " VALUES (0, 0, 0, 1, 'Folder', -1, 46000.5, NULL), (1, 0, 1, 0, 'Note', -1, 46001.25, x'0102'),"
                " (0, 1, 1, 0, 'Gone', -1, 46002, NULL);"
                "DELETE FROM NODE WHERE ID = 3;"
                "INSERT INTO ATTACH (ParentID, TYP, NAME, FSize, Attribute, Modifed, FILE, NOTE)"
                " VALUES (2, 0, 'a.txt', 3, 32, 46000, x'616263', 'comment');")
            .ok());
}

}  // namespace

// Opening a path that does not exist yet creates the file through the new-file prompts. The inner
// scope closes kb before the file is reopened read-only.
TEST(Schema, NewFileHasTheThreeTablesWithFieldsInOrder) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("new.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    }
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SqliteDatabase::Access::ReadOnly).ok());
    // Each of the three tables must match its TableDef field list exactly and in order; the
    // streamed name shows which table failed.
    for (const TableDef* table : {&schema::infoTable(), &schema::nodeTable(), &schema::attachTable()})
        EXPECT_EQ(fieldsOf(db, table->name), expectedFields(*table)) << table->name;
    // The expected list follows the ORDER BY name that indexesOf uses, not the schema order.
    EXPECT_EQ(indexesOf(db),
              (QStringList{QStringLiteral("ATTACH_ByParentID"), QStringLiteral("ByDateTime"), QStringLiteral("ByIndex"),
                           QStringLiteral("ByName"), QStringLiteral("ByParentID")}));
    // At index 7, the eighth field, the name is spelled Modifed, as the schema has it.
    EXPECT_EQ(fieldsOf(db, "ATTACH").at(7), QStringLiteral("Modifed"));
    // A new file demands INFO.NAME.
    auto notNull = db.queryInt("SELECT \"notnull\" FROM pragma_table_info('INFO') WHERE name = 'NAME'", -1);
    // queryInt's fallback and valueOr both give -1, so a missing row or a failed query fails the
    // check instead of reading as 0 or 1.
    EXPECT_EQ(notNull.valueOr(-1), 1);
}

TEST(Schema, OlderFileGainsMissingFieldsKeepingRowsAndIdentities) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("old.kvr"));
    writeOldFile(path);
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
        SqliteDatabase& db = kv::test::database(kb);
        // Once the file is open, both upgraded tables equal the schema field lists, in order.
        EXPECT_EQ(fieldsOf(db, "NODE"), expectedFields(schema::nodeTable()));
        EXPECT_EQ(fieldsOf(db, "ATTACH"), expectedFields(schema::attachTable()));
        auto stmt = db.prepare(
            "SELECT ID, ParentID, Idx, TYP, Expanded, NAME, DateTime, CurrentFolder, TXT FROM NODE ORDER BY ID");
        // The first row is the folder, ID 1. Its name, Expanded flag and DateTime come through
        // unchanged, and the added CurrentFolder is NULL.
        ASSERT_TRUE(stmt->step().valueOr(false));
        EXPECT_EQ(stmt->int64(0), 1);
        EXPECT_EQ(stmt->text(5), QStringLiteral("Folder"));
        EXPECT_EQ(stmt->int64(4), 1);
        EXPECT_DOUBLE_EQ(stmt->real(6), 46000.5);
        EXPECT_TRUE(stmt->isNull(7));
        // The second row is the note, ID 2, with its two-byte TXT blob intact. No third row
        // follows, because ID 3 was deleted.
        ASSERT_TRUE(stmt->step().valueOr(false));
        EXPECT_EQ(stmt->blob(8), QByteArray("\x01\x02", 2));
        EXPECT_FALSE(stmt->step().valueOr(true));
        // The one attachment keeps parent 2, its content and its comment, and the added
        // ParentFolder is NULL.
        auto attach = db.prepare("SELECT ParentID, ParentFolder, NAME, FILE, NOTE, Modifed FROM ATTACH");
        ASSERT_TRUE(attach->step().valueOr(false));
        EXPECT_EQ(attach->int64(0), 2);
        EXPECT_TRUE(attach->isNull(1));
        EXPECT_EQ(attach->blob(3), QByteArray("abc"));
        EXPECT_EQ(attach->text(4), QStringLiteral("comment"));
        // The deleted row's identity is never handed out again.
        ASSERT_TRUE(
            db.run("INSERT INTO NODE (ParentID, Idx, TYP, NAME) VALUES (0, 1, 1, ?1)", QStringLiteral("New")).ok());
        // The new ID is 4, not 3: AUTOINCREMENT remembers the highest ID ever used, 3, after that
        // row is deleted, and the upgrade kept the counter.
        EXPECT_EQ(db.lastInsertId(), 4);
        // The key was written as FocusID and is read as focusid, yet ReadInfo still returns its
        // value.
        EXPECT_EQ(kb.ReadInfo(QStringLiteral("focusid")), QStringLiteral("2"));
    }
    // The upgrade is done once: the next open finds nothing missing.
    KnowledgeBase kb;
    // Opens the upgraded file a second time. missingFields compares the live NODE table with
    // nodeTable and returns the absent names.
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    EXPECT_TRUE(schema::missingFields(kv::test::database(kb), schema::nodeTable())->isEmpty());
}

// A ReadOnly row with value '-1' is added through a raw connection before KnowledgeBase opens the
// file.
TEST(Schema, ReadOnlyFileIsUsedWithoutUpgrade) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("old-ro.kvr"));
    writeOldFile(path);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(path, SqliteDatabase::Access::ReadWrite).ok());
        ASSERT_TRUE(db.exec("INSERT INTO INFO VALUES ('ReadOnly', '-1')").ok());
    }
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    EXPECT_TRUE(kb.isReadOnly());
    // CurrentFolder is still the one missing field, so nothing was written to the file.
    EXPECT_EQ(schema::missingFields(kv::test::database(kb), schema::nodeTable())->join(u','),
              QStringLiteral("CurrentFolder"));
    // Both remaining rows can still be read without the upgrade.
    EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM NODE", 0).valueOr(0), 2);
}
