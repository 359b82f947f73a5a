/*
 * Builds the checks straight on the database: nodeRows and attachCount read NODE and ATTACH with
 * SQL, and addAttachment writes an ATTACH row without going through NodeStore. treeFault turns
 * nodeRows into a structural check, while childNames goes through NodeStore to get display order.
 * KnowledgeBaseFixture opens tree.kvr in its own temporary folder before each test, and its
 * helpers append nodes as the last child of a parent.
 */
#pragma once
// A fresh knowledge base per test, and checks of the tree's shape straight from NODE.

#include "store/KnowledgeBase.h"
#include "store/SqliteDatabase.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace kv::test {

// One row of NODE as the checks compare it.
struct NodeRow {
    qint64 id;
    qint64 parentId;
    int idx;
    int typ;
    QString name;
    // The defaulted equality lets whole lists of rows be compared in one assertion.
    bool operator==(const NodeRow&) const = default;
};

inline QList<NodeRow> nodeRows(KnowledgeBase& kb) {
    QList<NodeRow> rows;
    // Ordered by ID so two reads of the same tree give the same list.
    auto stmt = kv::test::database(kb).prepare("SELECT ID, ParentID, Idx, TYP, NAME FROM NODE ORDER BY ID");
    EXPECT_TRUE(stmt.ok());
    // Stops at the end or at the first failed step; a failed prepare is reported and yields an
    // empty list.
    while (stmt && stmt->step().valueOr(false))
        rows.append({stmt->int64(0), stmt->int64(1), int(stmt->int64(2)), int(stmt->int64(3)), stmt->text(4)});
    return rows;
}

inline qint64 attachCount(KnowledgeBase& kb, qint64 parentId) {
    // Gives -1 when the query fails, which no real count can equal.
    return kv::test::database(kb).queryInt("SELECT count(*) FROM ATTACH WHERE ParentID = ?1", 0, parentId).valueOr(-1);
}

inline qint64 addAttachment(KnowledgeBase& kb, qint64 parentId, const QString& name) {
    EXPECT_TRUE(kv::test::database(kb)
                    .run("INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize) VALUES (?1, 0, 0, ?2, 0)",
                         parentId, name)
                    .ok());
    // Returns the new row's id.
    return kv::test::database(kb).lastInsertId();
}

// Writes a file for an import, making its folders.
inline void writeTestFile(const QString& path, const QByteArray& bytes = "text") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every parent's children carry Idx 0, 1, 2, ... and every row hangs below an existing row or
// the top level. Answers a description of the first fault, empty when the tree is sound.
inline QString treeFault(KnowledgeBase& kb) {
    // Worked example: if parent 5 has children with Idx 0 and 2, the sorted list [0,2] fails at i
    // = 1 and the answer is "children of 5 numbered 0,2", in stored order. QMap visits parents by
    // ascending id, so "first fault" means the lowest faulty parent.
    const QList<NodeRow> rows = nodeRows(kb);
    QSet<qint64> ids;
    QMap<qint64, QList<int>> idxByParent;
    for (const NodeRow& row : rows) {
        ids.insert(row.id);
        idxByParent[row.parentId].append(row.idx);
    }
    for (auto it = idxByParent.begin(); it != idxByParent.end(); ++it) {
        // Every parent id other than the top level must be an existing row.
        if (it.key() != RootNodeId && !ids.contains(it.key()))
            return QStringLiteral("orphans below missing parent %1").arg(it.key());
        QList<int> idx = it.value();
        std::sort(idx.begin(), idx.end());
        for (int i = 0; i < idx.size(); ++i)
            if (idx[i] != i)
                return QStringLiteral("children of %1 numbered %2").arg(it.key()).arg([&] {
                    QStringList parts;
                    for (int v : it.value())
                        parts << QString::number(v);
                    return parts.join(QLatin1Char(','));
                }());
    }
    return {};
}

// The names of the children of `parentId` in display order, joined by spaces.
inline QString childNames(NodeStore& store, qint64 parentId) {
    QStringList names;
    // A failed read gives an empty string, the same as a parent with no children.
    for (const NodeRecord& record : store.children(parentId).valueOr({}))
        names << record.name;
    return names.join(QLatin1Char(' '));
}

class KnowledgeBaseFixture : public ::testing::Test {
protected:
    void SetUp() override { openFile(); }

    void openFile() {
        Status opened = kb.OpenKnowledgeBase(dir.file(QStringLiteral("tree.kvr")), newFilePrompts());
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().message);
    }
    void reopen(bool readOnly = false) {
        if (readOnly) {
            // Written before closing, so it takes effect only at the next open; the assertion then
            // checks the flag was honoured.
            ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnly"), true).ok());
        }
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        openFile();
        ASSERT_EQ(kb.isReadOnly(), readOnly);
    }

    qint64 add(qint64 target, Placement placement, NodeKind kind, const QString& name) {
        auto record = store.InsertNode(target, placement, kind, name, 45000.5);
        EXPECT_TRUE(record.ok()) << qPrintable(record.error().message);
        // Returns -1 on failure so callers still get a number; the failure has already been
        // reported.
        return record ? record->id : -1;
    }
    qint64 folder(qint64 parent, const QString& name) {
        return add(parent, Placement::LastChild, NodeKind::Folder, name);
    }
    qint64 note(qint64 parent, const QString& name) {
        return add(parent, Placement::LastChild, NodeKind::Document, name);
    }

    // Declared first, so the folder outlives the knowledge base and the store that use the file in
    // it.
    TempDir dir;
    KnowledgeBase kb;
    // Declared after kb, so it is built on an already constructed KnowledgeBase.
    NodeStore store{kb};
};

}  // namespace kv::test
