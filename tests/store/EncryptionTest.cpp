/*
 * Checks that encrypted knowledge-base files keep their content and never put it on disk in
 * readable form. fill writes a marker string into notes, attachments and an INFO entry in one
 * transaction. content flattens all of it into one string, so a file can be compared before and
 * after reopening. filesWithMarker scans the raw bytes of every file in the temporary folder for
 * the marker. The tests cover a round trip per cipher, password prompts and the password kept on
 * the object, pages written mid-transaction, altered bytes, version 1 headers, and PageCipher on
 * its own.
 */
#include "attachments/AttachContent.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "store/Ciphers.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/Maintenance.h"
#include "store/PageCipher.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::readAll;
using kv::test::writeAll;

namespace {

// Runs once at static initialisation, before any test: the comma expression calls
// setIterationsForTests(1000) and leaves the bool true, and the variable exists only to make that
// call happen.
const bool cheapKeys = (crypto::setIterationsForTests(1000), true);
// A distinctive ASCII string; finding its bytes in any file means content reached the disk
// unencrypted.
const QString marker = QStringLiteral("ZEBRA-MARKER-7731");

// askPassword hands out the typed strings in order and then std::nullopt, which ends the open as
// cancelled; the queue is a shared_ptr so every copy of the lambda draws from the same list. asked
// counts each call, the empty one too: {"wrong", "Same"} against the password same gives three
// calls and PasswordCancelled.
OpenPrompts answers(QStringList typed, int* asked = nullptr) {
    OpenPrompts prompts;
    auto queue = std::make_shared<QStringList>(std::move(typed));
    prompts.askPassword = [queue, asked](const QString&) -> std::optional<QString> {
        if (asked)
            ++*asked;
        if (queue->isEmpty())
            return std::nullopt;
        return queue->takeFirst();
    };
    return prompts;
}

// Marker, seed and 700 repeats: for seed 3 that is 18 bytes times 700, 12600 bytes, more than
// three 4096-byte pages.
QByteArray attachmentBytes(int seed) {
    return (marker + QString::number(seed)).toUtf8().repeated(700);
}

// Notes with the marker in titles and texts, attachments with it in name, content and comment.
void fill(KnowledgeBase& kb, int notes) {
    // One transaction covers all notes, attachments and the INFO entry, so they reach the file in
    // a single commit.
    SqliteTransaction transaction(kv::test::database(kb));
    for (int i = 0; i < notes; ++i) {
        ASSERT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (0, ?1, 1, ?2, ?3)", i,
                             marker + QStringLiteral(" title %1").arg(i),
                             (marker + QStringLiteral(" text %1 ").arg(i)).repeated(40))
                        .ok());
        const qint64 node = kv::test::database(kb).lastInsertId();
        auto stmt = kv::test::database(kb).prepare(
            "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, FILE, NOTE) "
            "VALUES (?1, 0, 0, ?2, ?3, ?4, ?5)");
        ASSERT_TRUE(stmt.ok());
        const QByteArray content = attachmentBytes(i);
        // FSize is the content length; the attachment comment in NOTE is the bare marker.
        stmt->bind(1, node).bind(2, marker + QStringLiteral(".txt")).bind(3, qint64(content.size()));
        stmt->bindBlob(4, content).bind(5, marker);
        ASSERT_TRUE(stmt->run().ok());
    }
    // An INFO entry as well, so the INFO table is covered by the scan and by content().
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("Secret"), marker).ok());
    Status committed = transaction.commit();
    ASSERT_TRUE(committed.ok()) << qPrintable(committed.error().message);
}

// The content as one text; an error when any of it cannot be read.
Result<QString> content(KnowledgeBase& kb) {
    // LEFT JOIN keeps notes without attachments and ORDER BY n.ID fixes the row order, so two
    // reads of the same data give equal strings; n.ID is selected but not appended. The attachment
    // blob is added as hex, so its bytes compare as text.
    auto stmt = kv::test::database(kb).prepare(
        "SELECT n.ID, n.NAME, n.TXT, a.NAME, a.FILE, a.NOTE FROM NODE n LEFT JOIN ATTACH a ON a.ParentID = n.ID ORDER "
        "BY n.ID");
    if (!stmt)
        return stmt.error();
    QString all;
    for (;;) {
        auto row = stmt->step();
        // A failing step returns its error instead of partial text, so callers can tell unreadable
        // content from different content.
        if (!row)
            return row.error();
        if (!*row)
            break;
        all += stmt->text(1) + stmt->text(2) + stmt->text(3) + QString::fromUtf8(stmt->blob(4).toHex()) + stmt->text(5);
    }
    return all + kb.ReadInfo(QStringLiteral("Secret"));
}

// Every file in the folder, searched for the marker as UTF-8 and as UTF-16LE.
QStringList filesWithMarker(const QString& folder) {
    QStringList found;
    const QByteArray utf8 = marker.toUtf8();
    QByteArray utf16;
    // UTF-16LE is built by hand, low byte then high byte of each QChar: Z becomes 0x5A, 0x00.
    for (QChar c : marker)
        utf16.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    // Hidden files and subfolders are included so the journal and any other side file next to the
    // database are scanned too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = readAll(path);
        if (bytes.contains(utf8) || bytes.contains(utf16))
            found << path;
    }
    return found;
}

}  // namespace

// For each cipher: create with the non-ASCII password päss, fill 12 notes, close. The file must
// then be detected as encrypted, hold no marker, carry a version 2 header with the new-file page
// size, and reopen after exactly one prompt with identical content and a passing integrity check.
TEST(Encryption, EveryCipherRoundTripsAndLeavesNoPlaintext) {
    for (const CipherInfo& cipher : cipherList()) {
        SCOPED_TRACE(cipher.shortName);
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("secret.kvr"));
        QString expected;
        {
            KnowledgeBase kb;
            ASSERT_TRUE(
                kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("p\u00e4ss"), cipher.code)).ok());
            EXPECT_TRUE(kb.isEncrypted());
            EXPECT_EQ(kb.cipherCode(), cipher.code);
            fill(kb, 12);
            expected = content(kb).valueOr({});
            ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        }
        EXPECT_EQ(crypto::detectFileKind(path), crypto::FileKind::Encrypted);
        EXPECT_EQ(filesWithMarker(dir.path()), QStringList());
        auto header = crypto::EncryptionHeader::read(path);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->version, 2);
        EXPECT_EQ(header->pageSize, crypto::newFilePageSize());

        KnowledgeBase kb;
        int asked = 0;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, answers({QStringLiteral("p\u00e4ss")}, &asked)).ok());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(kb.cipherCode(), cipher.code);
        auto read = content(kb);
        ASSERT_TRUE(read.ok()) << qPrintable(read.error().message);
        EXPECT_EQ(*read, expected);
        EXPECT_TRUE(read->contains(marker));
        auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check->step().valueOr(false));
        EXPECT_EQ(check->text(0), QStringLiteral("ok"));
    }
}

// With no password given the file is not encrypted: it starts with the SQLite header text and a
// plain SqliteDatabase reads its two notes read-only.
TEST(Encryption, PlainFilesStayPlainSqlite) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("plain.kvr"));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts({}, 1)).ok());
        EXPECT_FALSE(kb.isEncrypted());
        fill(kb, 2);
    }
    EXPECT_TRUE(readAll(path).startsWith("SQLite format 3"));
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SqliteDatabase::Access::ReadOnly).ok());
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM NODE", -1).valueOr(-1), 2);
}

TEST(Encryption, WrongPasswordAsksAgainAndThePasswordStaysOnTheObject) {
    test::TempDir dir;
    const QString first = dir.file(QStringLiteral("first.kvr"));
    const QString second = dir.file(QStringLiteral("second.kvr"));
    const QString other = dir.file(QStringLiteral("other.kvr"));
    // first and second share the password same; other has its own.
    for (const auto& [path, password] :
         {std::pair{first, QStringLiteral("same")}, std::pair{second, QStringLiteral("same")},
          std::pair{other, QStringLiteral("different")}}) {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(password, 6)).ok());
        fill(kb, 1);
    }
    const QByteArray before = readAll(first);

    KnowledgeBase kb;
    int asked = 0;
    // wrong and Same (case differs) are both refused, then the empty queue cancels: three prompts,
    // a silent PasswordCancelled, nothing open, and the file unchanged byte for byte.
    Status cancelled = kb.OpenKnowledgeBase(first, answers({QStringLiteral("wrong"), QStringLiteral("Same")}, &asked));
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().code, PasswordCancelled);
    EXPECT_TRUE(cancelled.error().isSilent());
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(kb.isOpen());
    EXPECT_EQ(readAll(first), before);

    asked = 0;
    ASSERT_TRUE(kb.OpenKnowledgeBase(first, answers({QStringLiteral("wrong"), QStringLiteral("same")}, &asked)).ok());
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());

    // Reopening, and another file with the same password, ask nothing.
    asked = 0;
    // Empty answer lists prove no prompt is needed: the accepted password stays on kb and is
    // reused for the same file and for second, which shares it, while other still takes one
    // prompt.
    ASSERT_TRUE(kb.OpenKnowledgeBase(first, answers({}, &asked)).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    ASSERT_TRUE(kb.OpenKnowledgeBase(second, answers({}, &asked)).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(kb.OpenKnowledgeBase(other, answers({QStringLiteral("different")}, &asked)).ok());
    EXPECT_EQ(asked, 1);
}

// Twenty notes, then an update and a delete in one open transaction; the folder is scanned while
// the change is uncommitted and again after the commit.
TEST(Encryption, NothingReadableReachesTheDiskDuringATransaction) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("busy.kvr"));
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"), 3)).ok());
    fill(kb, 20);
    // A small cache makes SQLite write changed pages into the file before the commit.
    ASSERT_TRUE(kv::test::database(kb).exec("PRAGMA cache_size = 20").ok());
    {
        SqliteTransaction transaction(kv::test::database(kb));
        ASSERT_TRUE(kv::test::database(kb)
                        .run("UPDATE NODE SET TXT = ?1, NAME = NAME || ?2", (marker + marker).repeated(300), marker)
                        .ok());
        ASSERT_TRUE(kv::test::database(kb).run("DELETE FROM ATTACH WHERE ID % 2 = 0").ok());
        // The rollback journal exists mid-transaction, so the scan below covers it along with the
        // main file.
        EXPECT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
        EXPECT_EQ(filesWithMarker(dir.path()), QStringList());
        ASSERT_TRUE(transaction.commit().ok());
    }
    EXPECT_EQ(filesWithMarker(dir.path()), QStringList());
    auto read = content(kb);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->contains(marker + marker));

    // A write-ahead log would hold plain page images: whatever SQLite makes of the request,
    // nothing readable reaches the disk.
    (void)kv::test::database(kb).exec("PRAGMA journal_mode = WAL");
    (void)kv::test::database(kb).run("UPDATE NODE SET NAME = ?1", marker + QStringLiteral(" wal"));
    // Results of the WAL request and the update are ignored; only the absence of the marker is
    // checked.
    EXPECT_EQ(filesWithMarker(dir.path()), QStringList());
}

// Flips one bit at each listed offset in a copy of a 10-note file and opens it with the right
// password.
TEST(Encryption, AlteredBytesAreDamageOrWrongPasswordNeverOtherContent) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("flip.kvr"));
    QString expected;
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts(QStringLiteral("pw"), 1)).ok());
        fill(kb, 10);
        expected = content(kb).valueOr({});
    }
    const QByteArray original = readAll(path);
    // Offsets in the header, in SQLite's first page, in the middle and in the last page.
    const qsizetype size = original.size();
    const qsizetype offsets[] = {
        0, 9, 21, 30, 60, 100, 4096, 4096 + 16, 4096 + 200, 8191, size / 2, size / 2 + 4000, size - 40, size - 1};
    for (qsizetype offset : offsets) {
        SCOPED_TRACE(offset);
        QByteArray bytes = original;
        // XOR 0x20 flips a single bit, for example S (0x53) becomes s (0x73).
        bytes[offset] = char(bytes[offset] ^ 0x20);
        writeAll(path, bytes);
        KnowledgeBase kb;
        // Only one answer is queued, so a change that makes the password check fail ends in
        // PasswordCancelled rather than a second prompt.
        Status opened = kb.OpenKnowledgeBase(path, answers({QStringLiteral("pw")}));
        if (!opened.ok()) {
            const int code = opened.error().code;
            EXPECT_TRUE(code == Damaged || code == PasswordCancelled || code == NotAKnowledgeBase)
                << code << " " << qPrintable(opened.error().message);
            // Past crypto::headerSize only page bytes are hit, which must read as damage or as not
            // a knowledge base, never as a wrong password.
            if (offset >= crypto::headerSize) {
                EXPECT_NE(code, PasswordCancelled);  // a damaged page is never a wrong password
            }
            continue;
        }
        // An open that succeeded must give either exactly the old content or a Damaged read error,
        // and a passing integrity_check requires the read to have succeeded.
        auto read = content(kb);
        if (read.ok())
            EXPECT_EQ(*read, expected);
        else
            EXPECT_EQ(read.error().code, Damaged) << qPrintable(read.error().message);
        auto check = kv::test::database(kb).prepare("PRAGMA integrity_check");
        if (check.ok()) {
            auto row = check->step();
            if (row.ok() && *row && check->text(0) == QStringLiteral("ok"))
                EXPECT_TRUE(read.ok());  // an undetected change would be wrong content
        }
    }
}

namespace {

// A copy of a committed file of the first format, made by the program of that time.
QString legacyCopy(const test::TempDir& dir, const QString& name) {
    // QFile::copy carries the source permissions over, so owner write is added to let the test
    // write to the copy.
    const QString path = dir.file(name);
    QFile::copy(QStringLiteral(KV_TEST_DATA_DIR "/") + name, path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

// The data file holds one note whose body has the quoted sentence and one attachment,
// old-attachment.txt, whose streamed chunks are appended and compared with the expected bytes.
void expectLegacyContent(KnowledgeBase& kb) {
    EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM NODE", -1).valueOr(-1), 1);
    auto body = editor::ReadNoteText(kb, 1);
    ASSERT_TRUE(body.ok()) << qPrintable(body.error().message);
    auto note = editor::LoadNoteDocument(*body);
    ASSERT_TRUE(note.ok());
    EXPECT_TRUE(note->bodyHtml.contains(QStringLiteral("A body from the old format."))) << qPrintable(note->bodyHtml);
    auto attachment =
        kv::test::database(kb).queryInt("SELECT ID FROM ATTACH WHERE TYP = 0 AND NAME = 'old-attachment.txt'", 0);
    ASSERT_TRUE(attachment.ok());
    QByteArray content;
    ASSERT_TRUE(ReadAttachContent(
                    kv::test::database(kb), *attachment,
                    [&](const char* data, int size) -> Status {
                        content.append(data, size);
                        return {};
                    },
                    noProgress())
                    .ok());
    EXPECT_EQ(content, QByteArray("attachment content of the old format\n"));
}

}  // namespace

// Both files have a version 1 header with 4096-byte pages and open after one wrong prompt with the
// password old fixture.
TEST(Encryption, FilesOfTheFirstFormatOpenStayWritableAndMoveOnWithAPasswordChange) {
    for (const char* name : {"legacy-v1-aes256.kvr", "legacy-v1-blowfish.kvr"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const QString path = legacyCopy(dir, QString::fromLatin1(name));
        auto header = crypto::EncryptionHeader::read(path);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->version, 1);
        EXPECT_EQ(header->pageSize, 4096);

        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, answers({QStringLiteral("wrong"), QStringLiteral("old fixture")})).ok());
        expectLegacyContent(kb);
        // Written to as it is: the file keeps its format.
        ASSERT_TRUE(kb.WriteInfo(QStringLiteral("Owner"), marker).ok());
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        EXPECT_EQ(crypto::EncryptionHeader::read(path)->version, 1);
        // Empty prompts suffice: the password stays on kb from the first open.
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
        EXPECT_EQ(kb.ReadInfo(QStringLiteral("Owner")), marker);

        // A new password gives the current format.
        ASSERT_TRUE(ChangePassword(kb, {QStringLiteral("new one"), kb.cipherCode()}, noProgress()).ok());
        ASSERT_TRUE(kb.isOpen());
        expectLegacyContent(kb);
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        header = crypto::EncryptionHeader::read(path);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->version, 2);
        KnowledgeBase other;
        Status wrong = other.OpenKnowledgeBase(path, answers({QStringLiteral("old fixture")}));
        ASSERT_FALSE(wrong.ok());
        EXPECT_EQ(wrong.error().code, PasswordCancelled);
        ASSERT_TRUE(other.OpenKnowledgeBase(path, answers({QStringLiteral("new one")})).ok());
        expectLegacyContent(other);
    }
}

// Drives PageCipher directly for every cipher and both versions on a 4096-byte page, whose last
// reservedBytes bytes hold nonce and tag; the encryption key bytes are i*7+1.
TEST(Encryption, EveryPageWriteGetsAFreshNonceAndATagThatCatchesAnyChange) {
    for (const CipherInfo& cipher : cipherList()) {
        for (int version : {1, 2}) {
            SCOPED_TRACE(cipher.shortName);
            SCOPED_TRACE(version);
            crypto::KeyMaterial keys;
            keys.cipherCode = cipher.code;
            keys.version = version;
            keys.pageSize = 4096;
            keys.reservedBytes = crypto::pageReservedBytes(version, cipher.code);
            keys.encryptionKey = SecretBytes(crypto::cipherKeyLength(cipher.code));
            keys.macKey = SecretBytes(32);
            for (std::size_t i = 0; i < keys.encryptionKey.size(); ++i)
                keys.encryptionKey.data()[i] = uchar(i * 7 + 1);
            crypto::PageCipher pages(keys);
            const int body = keys.pageSize - keys.reservedBytes;
            QByteArray plain(keys.pageSize, '\0');
            // The body is filled with i % 251, so the 32 bytes at offset 100 are a known plain
            // sequence to look for in the ciphertext.
            for (int i = 0; i < body; ++i)
                plain[i] = char(i % 251);
            const auto* in = reinterpret_cast<const uchar*>(plain.constData());
            QByteArray first(keys.pageSize, '\0'), second(keys.pageSize, '\0'), back(keys.pageSize, '\0');
            pages.encrypt(in, reinterpret_cast<uchar*>(first.data()), keys.pageSize, 7);
            pages.encrypt(in, reinterpret_cast<uchar*>(second.data()), keys.pageSize, 7);
            // The same page written twice: other nonce, other bytes.
            const int nonceSize = version == 2 && (cipher.code == 0 || cipher.code == 1) ? 12 : 8;
            EXPECT_NE(first.mid(body, nonceSize), second.mid(body, nonceSize));
            EXPECT_NE(first.left(body), second.left(body));
            EXPECT_FALSE(first.left(body).contains(plain.mid(100, 32)));

            auto* out = reinterpret_cast<uchar*>(back.data());
            // Both pages were encrypted at page number 7, and decrypting at 7 restores the body.
            ASSERT_TRUE(pages.decrypt(reinterpret_cast<const uchar*>(second.constData()), out, keys.pageSize, 7));
            EXPECT_EQ(back.left(body), plain.left(body));
            // Another place, a changed byte of body, nonce or tag: refused, and nothing is returned.
            EXPECT_FALSE(pages.decrypt(reinterpret_cast<const uchar*>(first.constData()), out, keys.pageSize, 8));
            // back held the plain page from the decrypt above, so the all-zero check shows that a
            // refused decrypt clears the whole output page.
            EXPECT_EQ(back, QByteArray(keys.pageSize, '\0'));
            // Flips the lowest bit at the first body byte, mid-body, the first nonce byte and the
            // last page byte, which lies in the reserved area.
            for (int at : {0, body / 2, body, keys.pageSize - 1}) {
                QByteArray altered = first;
                altered[at] = char(altered[at] ^ 1);
                EXPECT_FALSE(pages.decrypt(reinterpret_cast<const uchar*>(altered.constData()), out, keys.pageSize, 7))
                    << at;
            }
        }
    }
}
