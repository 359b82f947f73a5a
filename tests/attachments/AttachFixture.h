/*
 * Shared setup for the attachment tests. SetUp opens a new knowledge base in a temporary folder,
 * inserts one note row directly with SQL and gives the store the scripted rename prompt, so each
 * test starts with an empty attachment tree under `note`. The helpers write and read files on
 * disk, read stored bytes, count ATTACH rows, list the names in a folder and build repeatable byte
 * patterns. `dir` and `kb` are declared before `store`, so both exist when `store` is initialised
 * with `kb`.
 */
#pragma once
// A fresh knowledge base with one note, an attachment store on it, and scripted answers for the
// rename prompt and the progress interface.

#include "attachments/AttachStore.h"
#include "attachments/RenamePrompt.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kv::test {

// Answers from a list (an empty entry or an exhausted list cancels) and records each question.
class ScriptedPrompt : public RenamePrompt {
public:
    // Answers are used front first. An empty entry is never removed, so once it reaches the front
    // it cancels that call and every later one.
    QStringList answers;
    QList<QPair<QString, QString>> asked;  // (taken, proposal)
    // When set, every question gets its own proposal back and `answers` is ignored. The question
    // is still recorded.
    bool takeProposal = false;

    std::optional<QString> askNewName(const QString& taken, const QString& proposal) override {
        // The question is recorded before deciding, so cancelled questions show up in `asked` too.
        asked.append({taken, proposal});
        if (takeProposal)
            return proposal;
        if (answers.isEmpty() || answers.first().isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
};

// Cancels once setPosition has been called `after` times (0: at the first isCancelled()).
class CancellingProgress : public Progress {
public:
    explicit CancellingProgress(int after) : m_after(after) {}
    void startItem(const QString& label) override { items << label; }
    void setPosition(qint64) override { ++m_positions; }
    // With `after` 0 this is true from the start. With `after` 3 it stays false until the third
    // setPosition call.
    bool isCancelled() const override { return m_positions >= m_after; }
    QStringList items;

private:
    int m_after;
    int m_positions = 0;
};

class AttachFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const OpenPrompts prompts = test::newFilePrompts();
        // ASSERT in SetUp stops the test here, so no helper runs against a base that failed to
        // open.
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), prompts));
        note = addNote();
        // The store asks this scripted prompt, so a test can both script the answers and inspect
        // the questions.
        store.setRenamePrompt(&prompt);
    }

    // Notes are NODE rows of TYP 1.
    AttachId addNote() {
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value. The new row's id from lastInsertId becomes the note's identifier.
        EXPECT_TRUE(kv::test::database(kb).run("INSERT INTO NODE (ParentID, Idx, TYP, NAME) VALUES (0, 0, 1, 'note')"));
        return kv::test::database(kb).lastInsertId();
    }

    QString writeFile(const QString& relative, const QByteArray& bytes) {
        const QString path = dir.file(relative);
        // Missing parent folders are created first, so relative paths such as "sub/x.bin" work.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A missing or unreadable file yields the marker bytes, so a comparison fails visibly
        // instead of matching an empty expectation.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QByteArray content(AttachId id) {
        auto bytes = store.ReadAttachBytes(id);
        EXPECT_TRUE(bytes) << qPrintable(bytes.error().message);
        // On a read error the expectation above fails and an empty array is returned, so the test
        // can go on.
        return bytes ? *bytes : QByteArray();
    }

    // Both a failed query and an empty result come out as -1.
    qint64 rowCount() { return kv::test::database(kb).queryInt("SELECT count(*) FROM ATTACH", -1).valueOr(-1); }

    QStringList childNames(AttachId folder) {
        QStringList names;
        auto ids = store.ListAttachChildren(note, folder);
        EXPECT_TRUE(ids);
        for (AttachId id : ids.valueOr({})) {
            auto rec = store.GetAttach(id);
            // "?" stands in when the lookup fails or finds no record.
            names << (rec && *rec ? (*rec)->name : QStringLiteral("?"));
        }
        return names;
    }

    static QByteArray pattern(qint64 size, int seed = 1) {
        QByteArray bytes(size, Qt::Uninitialized);
        // This is an xorshift generator with shifts 13, 17 and 5. The same size and seed always
        // give the same bytes, so stored content can be checked by building the pattern again.
        quint32 x = 2463534242u + seed;
        for (qint64 i = 0; i < size; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes[i] = char(x);
        }
        return bytes;
    }

    TempDir dir;
    KnowledgeBase kb;
    AttachStore store{kb};
    ScriptedPrompt prompt;
    AttachId note = 0;
};

}  // namespace kv::test
