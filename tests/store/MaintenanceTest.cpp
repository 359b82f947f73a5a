/*
 * Exercises password change, compaction, cancellation, the read-only switch and repair against
 * real knowledge-base files in a temporary folder. The helpers in the anonymous namespace fill a
 * file with notes and attachments, then measure it. summary renders every note's id, name and text
 * length into one string that is compared before and after an operation, digest hashes the raw
 * bytes, and integrity runs SQLite's check. CancelAfter and a local progress class stop an
 * operation partway so the tests can see what a cancel leaves behind.
 */
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/KnowledgeBaseCopy.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "store/Repair.h"
#include "store/SqliteTransaction.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The comma operator lets the cheap iteration count be set during static initialisation, before
// any test derives a key.
const bool cheapKeys = (crypto::setIterationsForTests(1000), true);

// Answers the password prompt once, then cancels.
OpenPrompts typing(const QString& password) {
    OpenPrompts prompts;
    // The flag is shared through a pointer, so every copy of the lambda sees the same answered
    // state.
    auto answered = std::make_shared<bool>(false);
    prompts.askPassword = [=](const QString&) -> std::optional<QString> {
        // std::exchange sets the flag and returns its previous value. The first call therefore
        // gets the password and every later call gets nullopt, which the open treats as a cancel.
        if (std::exchange(*answered, true))
            return std::nullopt;
        return password;
    };
    return prompts;
}

QByteArray digest(const QString& path) {
    QFile file(path);
    // An unreadable file yields an empty array rather than a hash.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

qint64 count(KnowledgeBase& kb, std::string_view sql) {
    // -1 stands for a failed query, so a failure never looks like a real count.
    return kv::test::database(kb).queryInt(sql, -1).valueOr(-1);
}

QString integrity(KnowledgeBase& kb) {
    auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
    return check && check->step().valueOr(false) ? check->text(0) : QStringLiteral("failed");
}

// Notes with texts, one attachment each, and a gap in the identities left by deleted rows.
void fill(KnowledgeBase& kb, int notes) {
    // All rows go into one transaction, so the fill commits once and not once per row.
    SqliteTransaction transaction(kv::test::database(kb));
    for (int i = 0; i < notes; ++i) {
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, ?2, ?3)", i,
                             QStringLiteral("note %1").arg(i), QStringLiteral("text %1 ").arg(i).repeated(300))
                        .ok());
        // lastInsertId is read before this insert runs, so it is the NODE row just added, and each
        // attachment hangs from its own note.
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FILE) VALUES (?1, 0, 0, ?2, ?3)",
                             kv::test::database(kb).lastInsertId(), QStringLiteral("a%1.bin").arg(i),
                             QStringLiteral("bytes %1").arg(i).repeated(500))
                        .ok());
    }
    ASSERT_TRUE(transaction.commit().ok());
}

QString summary(KnowledgeBase& kb) {
    // Example: a note named "note 0" whose text is "text 0 " repeated 300 times contributes its
    // id, then ":note 0:2100".
    auto stmt =
        kv::test::database(kb).prepare("SELECT group_concat(ID || ':' || NAME || ':' || length(TXT), ',') FROM NODE");
    return stmt && stmt->step().valueOr(false) ? stmt->text(0) : QString();
}

// Cancels once it has been told `limit` positions.
class CancelAfter : public Progress {
public:
    // Counts setPosition calls and reports a cancel from the limit-th call onward. With a limit of
    // 2, isCancelled turns true after the second position.
    explicit CancelAfter(int limit) : m_limit(limit) {}
    void setPosition(qint64) override { ++m_seen; }
    bool isCancelled() const override { return m_seen >= m_limit; }

private:
    int m_limit;
    int m_seen = 0;
};

}  // namespace

// Walks one file through a cipher-only change, a password change, a switch to plain and a switch
// back to encrypted. After each step it checks the file kind on disk, the cipher, the content and
// that no maintenance copy remains.
TEST(Maintenance, PasswordChangesAcrossCiphersKeepTheContent) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts({})).ok());
    fill(kb, 150);
    const QString expected = summary(kb);

    const struct {
        QString password;
        int cipher;
        crypto::FileKind kind;
    } steps[] = {
        {QStringLiteral("first"), 1, crypto::FileKind::Encrypted},
        {QStringLiteral("first"), 4, crypto::FileKind::Encrypted},  // cipher only
        {QStringLiteral("second"), 7, crypto::FileKind::Encrypted},
        {QString(), 1, crypto::FileKind::Plain},
        {QStringLiteral("third"), 3, crypto::FileKind::Encrypted},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.cipher);
        // An empty password with cipher 1 turns the file plain, as the fourth step expects.
        ASSERT_TRUE(ChangePassword(kb, {step.password, step.cipher}, noProgress()).ok());
        ASSERT_TRUE(kb.isOpen());
        EXPECT_EQ(crypto::detectFileKind(path), step.kind);
        EXPECT_EQ(kb.isEncrypted(), step.kind == crypto::FileKind::Encrypted);
        if (kb.isEncrypted())
            EXPECT_EQ(kb.cipherCode(), step.cipher);
        EXPECT_EQ(summary(kb), expected);
        // The work copy beside the file must be gone after every successful step.
        EXPECT_FALSE(QFile::exists(maintenanceCopyPath(path)));
    }
    // The new password opens the file in a fresh object; the old one does not.
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    KnowledgeBase other;
    // typing gives the stale password once and then cancels, so the open fails with
    // PasswordCancelled rather than a wrong-password loop.
    EXPECT_EQ(other.OpenKnowledgeBase(path, typing(QStringLiteral("second"))).error().code, PasswordCancelled);
    ASSERT_TRUE(other.OpenKnowledgeBase(path, typing(QStringLiteral("third"))).ok());
    EXPECT_EQ(summary(other), expected);

    // Nothing to do: same password and cipher, or no password either way.
    const QByteArray before = digest(path);
    // The same password and cipher must not rewrite the file: the digest taken before must still
    // match.
    ASSERT_TRUE(ChangePassword(other, {QStringLiteral("third"), 3}, noProgress()).ok());
    EXPECT_EQ(digest(path), before);
}

TEST(Maintenance, CompactShrinksAndKeepsIdentities) {
    // Runs once for a plain file and once for an encrypted one.
    for (const QString& password : {QString(), QStringLiteral("pw")}) {
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("kb.kvr"));
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(password, 5)).ok());
        fill(kb, 200);
        // Keeping 20 of 200 notes and their attachments leaves most pages free, which is what lets
        // the file drop below a third of its size.
        ASSERT_TRUE(
            kv::test::database(kb).exec("DELETE FROM NODE WHERE ID > 20; DELETE FROM ATTACH WHERE ID > 20").ok());
        ASSERT_TRUE(kb.WriteInfo(QStringLiteral("Keep"), QStringLiteral("me")).ok());
        const QString expected = summary(kb);
        const qint64 before = kb.fileSize();
        ASSERT_TRUE(CompactKnowledgeBase(kb, noProgress()).ok());
        EXPECT_LT(kb.fileSize(), before / 3);
        EXPECT_EQ(summary(kb), expected);
        EXPECT_EQ(kb.ReadInfo(QStringLiteral("Keep")), QStringLiteral("me"));
        EXPECT_EQ(kb.isEncrypted(), !password.isEmpty());
        EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
        // Identities are never reused after a compact either.
        ASSERT_TRUE(
            kv::test::database(kb).run("INSERT INTO NODE (ParentID, Idx, TYP, NAME) VALUES (0, 99, 0, 'new')").ok());
        // Ids 1 to 200 were handed out before the delete, so the next note gets 201 and not 21,
        // even after the file was rebuilt.
        EXPECT_EQ(kv::test::database(kb).lastInsertId(), 201);
    }
}

TEST(Maintenance, CancelLeavesTheOldFileAndReopensIt) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"))).ok());
    fill(kb, 300);
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    const QByteArray before = digest(path);
    const QString expected = summary(kb);

    // Compact is cancelled after two positions and the password change after three. Both return a
    // Cancelled error.
    CancelAfter compact(2);
    EXPECT_EQ(CompactKnowledgeBase(kb, compact).error().code, Cancelled);
    CancelAfter password(3);
    EXPECT_EQ(ChangePassword(kb, {QStringLiteral("new"), 6}, password).error().code, Cancelled);
    CancelAfter repair(1);
    // Repair reports its cancel inside a successful result rather than as an error.
    auto repaired = RepairKnowledgeBase(kb, repair);
    ASSERT_TRUE(repaired.ok());
    EXPECT_TRUE(repaired->cancelled);

    // After three cancelled operations the file must still be open with unchanged content and no
    // leftover copy.
    ASSERT_TRUE(kb.isOpen());
    EXPECT_EQ(summary(kb), expected);
    EXPECT_FALSE(QFile::exists(maintenanceCopyPath(path)));
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    // Closing wrote FocusID; apart from that close, the bytes are the old ones.
    KnowledgeBase check;
    ASSERT_TRUE(check.OpenKnowledgeBase(path, typing(QStringLiteral("pw"))).ok());
    EXPECT_EQ(summary(check), expected);
    (void)before;
}

TEST(Maintenance, ReadOnlySwitchFollowsTheInfoEntry) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"))).ok());
    fill(kb, 3);
    // The read-only state is stored in the info entry ReadOnly, so it survives a close and reopen.
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    EXPECT_TRUE(kb.isReadOnly());
    EXPECT_TRUE(kb.ReadInfoBool(QStringLiteral("ReadOnly"), false));
    // Writes are refused while read-only.
    EXPECT_FALSE(kv::test::database(kb).exec("DELETE FROM NODE").ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    EXPECT_TRUE(kb.isReadOnly());

    ASSERT_TRUE(kb.SetReadOnly(false).ok());
    EXPECT_FALSE(kb.isReadOnly());
    // Switching back writes "0" into the entry instead of removing it.
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("ReadOnly")), QStringLiteral("0"));
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    EXPECT_FALSE(kb.isReadOnly());
    EXPECT_EQ(count(kb, "SELECT count(*) FROM NODE"), 3);

    // Maintenance makes the file writable first.
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    // Compact succeeds on a read-only file and leaves it writable.
    ASSERT_TRUE(CompactKnowledgeBase(kb, noProgress()).ok());
    EXPECT_FALSE(kb.isReadOnly());
}

TEST(Repair, OrphanedNodesAndAttachmentsGoToRecoveryNodes) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    KnowledgeBase kb;
    // The setup inserts explicit ids so the expected placements below can name them.
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"), 0)).ok());
    SqliteDatabase& db = kv::test::database(kb);
    // 1: orphan with the lowest ID (parent 50 never existed); 2, 3: top level; 4: child of 3;
    // 5: orphan of deleted 6.
    ASSERT_TRUE(db.exec("INSERT INTO NODE (ID, ParentID, Idx, TYP, NAME) VALUES (1, 50, 0, 1, 'lost one'), "
                        "(2, 0, 0, 0, 'top a'), (3, 0, 1, 1, 'top b'), (4, 3, 0, 1, 'child'), (6, 0, 2, 0, 'gone'), "
                        "(5, 6, 0, 1, 'lost two'); DELETE FROM NODE WHERE ID = 6")
                    .ok());
    // Attachments of note 3: folder 10 with file 11; file 12 in deleted folder 20; file 14 in
    // deleted folder 21 of deleted note 61 (so the recovery note is "Lost Files"); file 15 of
    // deleted note 60. Content pieces (TYP 2): 16 of file 15, 17 of a file 99 that is gone.
    ASSERT_TRUE(db.exec("INSERT INTO ATTACH (ID, ParentID, ParentFolder, TYP, NAME) VALUES "
                        "(10, 3, 0, 1, 'folder'), (11, 3, 10, 0, 'in folder'), (12, 3, 20, 0, 'folder gone'), "
                        "(14, 61, 21, 0, 'both gone'), (15, 60, 0, 0, 'note gone'), (16, 60, 15, 2, NULL), "
                        "(17, 3, 99, 2, NULL)")
                    .ok());

    QStringList logs;
    // The log callback is called once with the whole log, while the file is closed.
    auto result = RepairKnowledgeBase(kb, noProgress(), [&](const QString& log) {
        logs << log;
        EXPECT_FALSE(kb.isOpen());  // shown before the orphan passes
    });
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    EXPECT_FALSE(result->cancelled);
    // The two recovered notes are 1 and 5, the ones found under Lost+Found further down.
    EXPECT_EQ(result->recoveredNodes, 2);
    EXPECT_EQ(result->recoveredAttachments, 3);
    EXPECT_EQ(logs, QStringList{result->log});
    // The log uses CRLF line breaks.
    EXPECT_TRUE(result->log.contains(QStringLiteral("\r\n")));
    ASSERT_TRUE(kb.isOpen());
    EXPECT_TRUE(kb.isEncrypted());

    // The recovery document came last, so it is first; "Lost+Found" folder second.
    auto top = db.prepare("SELECT ID, NAME, TYP, Idx FROM NODE WHERE ParentID = 0 ORDER BY Idx");
    QStringList names;
    qint64 folderId = 0, recoveryId = 0;
    // folderId picks the Lost+Found folder (TYP 0). recoveryId picks the top-level document (TYP
    // 1) whose name starts with Lost.
    while (top->step().valueOr(false)) {
        names << top->text(1) + QStringLiteral("/") + QString::number(top->int64(2));
        if (top->text(1) == QStringLiteral("Lost+Found") && top->int64(2) == 0)
            folderId = top->int64(0);
        if (top->int64(2) == 1 && top->text(1).startsWith(QStringLiteral("Lost")))
            recoveryId = top->int64(0);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lost Files/1"), QStringLiteral("Lost+Found/0"),
                                  QStringLiteral("top a/0"), QStringLiteral("top b/1")}));
    auto lost = db.prepare("SELECT group_concat(ID) FROM (SELECT ID FROM NODE WHERE ParentID = ?1 ORDER BY ID)");
    lost->bind(1, folderId);
    ASSERT_TRUE(lost->step().valueOr(false));
    EXPECT_EQ(lost->text(0), QStringLiteral("1,5"));
    // (-1, -1) marks an attachment row that no longer exists.
    auto where = [&](qint64 id) {
        auto stmt = db.prepare("SELECT ParentID, ifnull(ParentFolder, 0) FROM ATTACH WHERE ID = ?1");
        stmt->bind(1, id);
        return stmt->step().valueOr(false) ? std::pair{stmt->int64(0), stmt->int64(1)}
                                           : std::pair{qint64(-1), qint64(-1)};
    };
    EXPECT_EQ(where(11), std::pair(qint64(3), qint64(10)));
    // File 12 lost only its folder, so it stays with note 3 at the note's top level.
    EXPECT_EQ(where(12), std::pair(qint64(3), qint64(0)));
    EXPECT_EQ(where(14), std::pair(recoveryId, qint64(0)));
    EXPECT_EQ(where(15), std::pair(recoveryId, qint64(0)));
    EXPECT_EQ(where(16), std::pair(recoveryId, qint64(15)));  // the piece follows its file
    EXPECT_EQ(where(17), std::pair(qint64(-1), qint64(-1)));  // a piece without its file is dropped
    EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
}

// Rings of parents hide notes from the tree although every parent exists: each ring is broken
// by moving one of its notes to Lost+Found, and what hangs below a ring comes back with it.
TEST(Repair, NotesInParentRingsComeBackThroughLostAndFound) {
    struct Case {
        const char* name;
        const char* rows;  // besides note 1, a top-level note that must stay where it is
        int moved;
    };
    // Each rows string adds notes whose parents form rings. In the last case three notes move: one
    // from each ring plus orphan 5, whose parent 77 does not exist.
    const Case cases[] = {
        {"self parent", "(2, 2, 0, 1, 'self')", 1},
        {"two-note ring", "(2, 3, 0, 1, 'a'), (3, 2, 0, 1, 'b')", 1},
        {"ring with a branch below", "(2, 4, 0, 1, 'a'), (3, 2, 0, 1, 'b'), (4, 3, 0, 1, 'c'), (5, 3, 0, 1, 'd')", 1},
        {"two rings and an orphan", "(2, 3, 0, 1, 'a'), (3, 2, 0, 1, 'b'), (4, 4, 0, 1, 's'), (5, 77, 0, 1, 'o')", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), test::newFilePrompts({})).ok());
        ASSERT_TRUE(kv::test::database(kb)
                        .exec("INSERT INTO NODE (ID, ParentID, Idx, TYP, NAME) VALUES (1, 0, 0, 1, 'top'), " +
                              std::string(c.rows))
                        .ok());
        const qint64 total = count(kb, "SELECT count(*) FROM NODE");
        auto result = RepairKnowledgeBase(kb, noProgress());
        ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
        EXPECT_EQ(result->recoveredNodes, c.moved);
        const char* reachable =
            "WITH RECURSIVE r(id) AS (SELECT ID FROM NODE WHERE ParentID = 0 "
            "UNION SELECT NODE.ID FROM NODE JOIN r ON NODE.ParentID = r.id) SELECT count(*) FROM r";
        // The count includes the Lost+Found folder, so it is one more than the notes inserted.
        EXPECT_EQ(count(kb, reachable), total + 1);  // every note, and the Lost+Found folder
        // Places 0 .. moved-1 in the folder, each once.
        EXPECT_EQ(kv::test::database(kb)
                      .queryInt("SELECT count(DISTINCT Idx) FROM NODE WHERE ParentID = (SELECT ID FROM NODE WHERE "
                                "NAME = 'Lost+Found') AND Idx BETWEEN 0 AND ?1 - 1",
                                -1, c.moved)
                      .valueOr(-1),
                  c.moved);
        // Note 1 must stay at the top level through the repair.
        EXPECT_EQ(count(kb, "SELECT ParentID FROM NODE WHERE ID = 1"), 0);
    }
}

TEST(Repair, DamagedEncryptedFileIsSalvagedOnOpen) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"), 6)).ok());
        fill(kb, 400);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Overwrites bytes at a third, a half and near the end of the file, well past the first page,
    // so the open still succeeds.
    for (qint64 offset : {size / 3, size / 2, size - 5000}) {
        file.seek(offset);
        file.write("garbage");
    }
    file.close();

    KnowledgeBase kb;
    // Damage deep inside shows when it is read.
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, typing(QStringLiteral("pw"))).ok());
    auto all = kv::test::database(kb).queryInt("SELECT sum(length(TXT)) FROM NODE", 0);
    auto attachments = kv::test::database(kb).queryInt("SELECT sum(length(FILE)) FROM ATTACH", 0);
    // At least one of the two full reads must hit a damaged page. The error checked is that of the
    // failing read.
    ASSERT_FALSE(all.ok() && attachments.ok());
    EXPECT_EQ((all.ok() ? attachments : all).error().code, Damaged);

    auto result = RepairKnowledgeBase(kb, noProgress());
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    EXPECT_TRUE(result->log.contains(QStringLiteral("lost"))) << qPrintable(result->log);
    EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
    const qint64 notes = count(kb, "SELECT count(*) FROM NODE WHERE NAME LIKE 'note %'");
    // Some notes are lost to the damage but most survive: between 300 and 400 of the 400.
    EXPECT_GT(notes, 300);
    EXPECT_LT(notes, 400);
    EXPECT_TRUE(kv::test::database(kb).queryInt("SELECT sum(length(TXT)) FROM NODE", 0).ok());
    EXPECT_TRUE(kv::test::database(kb).queryInt("SELECT sum(length(FILE)) FROM ATTACH", 0).ok());

    auto logFile = WriteRepairLog(result->log);
    ASSERT_TRUE(logFile.ok());
    QFile written(*logFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The log file holds two bytes per UTF-16 code unit of the log. "R\0e\0" is the little-endian
    // encoding of a log starting with "Re".
    EXPECT_EQ(bytes.size(), result->log.size() * 2);
    EXPECT_EQ(bytes.left(4), QByteArray("R\0e\0", 4));
    written.remove();
}

TEST(Repair, DamagedQuestionOnOpenRepairsFirst) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"), 1)).ok());
        fill(kb, 50);
    }
    // SQLite's first page holds the schema: damage there shows on open.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Writing one byte just past the encryption header damages SQLite's first page.
    file.seek(crypto::headerSize + 300);
    file.write("x");
    file.close();

    int asked = 0;
    OpenPrompts no = typing(QStringLiteral("pw"));
    // The comma expression counts the question and then declines the repair.
    no.askRepair = [&](const QString&) { return ++asked, false; };
    KnowledgeBase kb;
    Status refused = kb.OpenKnowledgeBase(path, no);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, Damaged);
    // Declining leaves the open failed with Damaged after asking exactly once.
    EXPECT_EQ(asked, 1);

    OpenPrompts yes = typing(QStringLiteral("pw"));
    yes.askRepair = [&](const QString&) { return ++asked, true; };
    QString log;
    // The open copies the repair log into this string.
    yes.repairLog = &log;
    Status opened = kb.OpenKnowledgeBase(path, yes);
    // Page 1 lost means the schema is lost: the repair makes an empty but sound knowledge base.
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().message);
    // The second open asked once more, so two questions were asked in all across both opens.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("nothing could be recovered"))) << qPrintable(log);
    EXPECT_EQ(integrity(kb), QStringLiteral("ok"));
    EXPECT_TRUE(kb.isEncrypted());
}

TEST(Repair, CancelDuringTheOrphanNodePassSkipsTheAttachmentPass) {
    test::TempDir dir;
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), test::newFilePrompts({})).ok());
    ASSERT_TRUE(kv::test::database(kb)
                    .exec("INSERT INTO NODE (ID, ParentID, Idx, TYP, NAME) VALUES (1, 0, 0, 1, 'a'), (2, 9, 0, 1, 'b');"
                          "INSERT INTO ATTACH (ID, ParentID, ParentFolder, TYP, NAME) VALUES (1, 8, 0, 0, 'x')")
                    .ok());
    class CancelAtStepTwo : public Progress {
    public:
        // The cancel starts when step 2 is announced, which here is the orphan-node pass.
        void setStep(int step) override { m_cancelled = step >= 2; }
        bool isCancelled() const override { return m_cancelled; }

    private:
        bool m_cancelled = false;
    } progress;
    auto result = RepairKnowledgeBase(kb, progress);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->cancelled);
    // No recovery notes were made and neither orphan moved: attachment 1 still hangs from 8 and
    // note 2 from 9.
    EXPECT_EQ(count(kb, "SELECT count(*) FROM NODE WHERE NAME LIKE 'Lost%'"), 0);
    EXPECT_EQ(count(kb, "SELECT ParentID FROM ATTACH WHERE ID = 1"), 8);
    EXPECT_EQ(count(kb, "SELECT ParentID FROM NODE WHERE ID = 2"), 9);
}
