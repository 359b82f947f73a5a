// Cost of encryption, per cipher, as ratios to the unencrypted file in the same run: write and
// read throughput of one large attachment (streamed through SQLite's incremental blob I/O), and
// the time to open a knowledge base of many nodes and list its top level. The key derivation,
// which every open of an encrypted file pays once, is shown on its own.
//
//   bench_crypto [--mb 500] [--nodes 100000] [--keep DIR]

#include "store/Ciphers.h"
#include "store/CryptoVfs.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/Maintenance.h"
#include "store/PasswordHash.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace kv;

namespace {

// One MiB: the size of the pattern buffer and the step of every blob write and read, so an
// attachment of `mb` MB is `mb` whole chunks, e.g. the default 500 gives 524,288,000 bytes.
constexpr int chunk = 1 << 20;

// The results of one variant's row; main copies the unencrypted row into `plain`, and every ratio
// printed divides one of these fields by the matching plain one.
struct Figures {
    double writeMBs = 0;
    double readMBs = 0;
    double openMs = 0;
    double knownKeyMs = 0;
};

// Prompts for creating a file: only askNewPassword is set, and it answers every request with the
// given password and cipher code, both captured by value so the prompts do not depend on the
// caller's arguments staying alive.
OpenPrompts newFile(const QString& password, int cipher) {
    OpenPrompts prompts;
    prompts.askNewPassword = [=](const QString&) { return std::optional<NewPassword>(NewPassword{password, cipher}); };
    return prompts;
}

// Writes one attachment of `mb` MB and reads it back; MB/s of each.
bool attachmentThroughput(const QString& path, const QString& password, int cipher, int mb, Figures& figures) {
    KnowledgeBase kb;
    if (!kb.OpenKnowledgeBase(path, newFile(password, cipher)))
        return false;
    sqlite3* db = kv::test::database(kb).handle();
    std::vector<char> buffer(chunk);
    // The same 1 MiB buffer is written `mb` times; each byte is computed from its index, e.g.
    // index 576 gives (576*131) ^ 4 = 75460, kept as its low byte 196.
    for (int i = 0; i < chunk; ++i)
        buffer[std::size_t(i)] = char((i * 131) ^ (i >> 7));
    // Computed in 64 bits: the byte count passes the int range once --mb reaches 2048.
    const qint64 size = qint64(mb) * chunk;

    QElapsedTimer timer;
    // The clock covers the row insert, every blob write and the commit, so the write rate includes
    // the transaction's flush to the file.
    timer.start();
    {
        SqliteTransaction transaction(kv::test::database(kb));
        auto insert = kv::test::database(kb).prepare(
            "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, FILE) "
            "VALUES (1, 0, 0, 'big.bin', ?1, ?2)");
        if (!insert)
            return false;
        // Incremental blob I/O cannot change a blob's length, so the row first gets a zero-filled
        // blob of the full size, which sqlite3_blob_write then overwrites in place; FSize gets the
        // same byte count.
        insert->bind(1, size).bindZeroBlob(2, size);
        if (!insert->run())
            return false;
        sqlite3_blob* blob = nullptr;
        // Flag 1 opens the blob for writing; the row is the one just inserted, found through
        // lastInsertId.
        if (sqlite3_blob_open(db, "main", "ATTACH", "FILE", kv::test::database(kb).lastInsertId(), 1, &blob) !=
            SQLITE_OK)
            return false;
        // One write per chunk at offsets 0, 1 MiB, 2 MiB and so on; with the default 500 MB that
        // is 500 calls.
        for (qint64 offset = 0; offset < size; offset += chunk)
            sqlite3_blob_write(blob, buffer.data(), chunk, int(offset));
        // The blob handle is closed before the commit and before the transaction object leaves
        // this scope.
        sqlite3_blob_close(blob);
        if (!transaction.commit())
            return false;
    }
    // MB per second from the elapsed nanoseconds, e.g. 500 MB in 2.5 s gives 200.
    figures.writeMBs = mb / (timer.nsecsElapsed() / 1e9);
    // Closing and reopening gives the read a new connection, so its pages come from the file
    // through the cipher rather than from the writing connection's page cache.
    if (!kb.CloseKnowledgeBase())
        return false;

    if (!kb.OpenKnowledgeBase(path, {}))
        return false;
    db = kv::test::database(kb).handle();
    timer.restart();
    sqlite3_blob* blob = nullptr;
    // Flag 0 opens row 1 of ATTACH read-only; the clock was restarted after the reopen, so only
    // the blob open and the reads are timed.
    if (sqlite3_blob_open(db, "main", "ATTACH", "FILE", 1, 0, &blob) != SQLITE_OK)
        return false;
    quint64 sum = 0;
    for (qint64 offset = 0; offset < size; offset += chunk) {
        sqlite3_blob_read(blob, buffer.data(), chunk, int(offset));
        // One byte per chunk is summed so the data read is used: the index is the offset modulo
        // 1000, e.g. the chunk at 1 MiB samples byte 576, which the pattern sets to 196, so a read
        // of the written data gives a non-zero sum and a sum of 0 reports failure.
        sum += quint8(buffer[std::size_t(offset % 1000)]);
    }
    sqlite3_blob_close(blob);
    figures.readMBs = mb / (timer.nsecsElapsed() / 1e9);
    return sum > 0;
}

bool createNodes(const QString& path, int nodes) {
    KnowledgeBase kb;
    // Built once, with the prompts given an empty password and cipher code 1; each cipher's node
    // file is a copy of this one, re-keyed in main, so every row lists the same tree.
    if (!kb.OpenKnowledgeBase(path, newFile({}, 1)))
        return false;
    SqliteTransaction transaction(kv::test::database(kb));
    auto insert = kv::test::database(kb).prepare(
        "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, "
        "CurrentFolder, TXT) VALUES (?1, ?2, ?3, 0, ?4, -1, 46000, 0, ?5)");
    const QByteArray text = QByteArray("a note of some length with words in it. ").repeated(50);
    for (int i = 0; i < nodes; ++i) {
        // 100 folders on the top level, the rest spread below them.
        const qint64 parent = i < 100 ? 0 : 1 + (i % 100);
        // The one prepared statement is reused for every row, so it is reset before its parameters
        // are bound again.
        insert->reset();
        insert->bind(1, parent).bind(2, i).bind(3, i < 100 ? 0 : 1).bind(4, QStringLiteral("Node %1").arg(i));
        // Top-level rows get an empty TXT and TYP 0; the rest get TYP 1 and the same 2,000 bytes
        // of text, 50 copies of a 40-byte sentence.
        insert->bindBlob(5, i < 100 ? QByteArray() : text);
        if (!insert->run())
            return false;
    }
    // All rows go in one transaction; the close runs only if the commit succeeded.
    return transaction.commit().ok() && kb.CloseKnowledgeBase().ok();
}

QString benchPassword() {
    // crypto::unlock is handed the hashed form of the same text that openAndList's prompt returns.
    return HashPassword(QStringLiteral("bench password"));
}

// Lists the top level of the tree; the number of rows.
int listTop(SqliteDatabase& db) {
    auto top = db.prepare("SELECT ID, NAME, TYP FROM NODE WHERE ParentID = 0 ORDER BY Idx");
    int rows = 0;
    // Counting stops at the end of the rows, at a step that fails (valueOr(false)), or at once if
    // prepare gave no statement; the count doubles as the check that the open worked.
    while (top && top->step().valueOr(false))
        ++rows;
    return rows;
}

// The whole open as the program does it, the key derivation included.
double openAndList(const QString& path) {
    QElapsedTimer timer;
    // The clock starts before the knowledge base exists, so the time includes reading the file,
    // the password prompt and the key derivation.
    timer.start();
    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askPassword = [](const QString&) { return std::optional<QString>(QStringLiteral("bench password")); };
    if (!kb.OpenKnowledgeBase(path, prompts))
        return -1;
    // -1 marks a failed open or an empty top level.
    return listTop(kv::test::database(kb)) > 0 ? timer.nsecsElapsed() / 1e6 : -1;
}

// The open with the key already known (derived before the clock starts): the page reads and
// decryption an open pays beyond the key derivation, timed in one piece.
double openWithKnownKey(const QString& path, bool encrypted) {
    std::optional<crypto::KeyMaterial> keys;
    // For an encrypted file the header is read and the key derived before the clock starts; a
    // missing header or a failed unlock ends the run with -1.
    if (encrypted) {
        auto header = crypto::EncryptionHeader::read(path);
        if (header)
            keys = crypto::unlock(*header, benchPassword());
        if (!keys)
            return -1;
    }
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<crypto::KeyRegistration> registration;
    // Created only for encrypted files and inside the timed span; the unique_ptr keeps it until
    // return, after db.close().
    if (keys)
        registration = std::make_unique<crypto::KeyRegistration>(path, *keys);
    SqliteDatabase db;
    // Plain and encrypted files both go through the crypto VFS. In exclusive locking mode the lock
    // taken by the empty BEGIN EXCLUSIVE; COMMIT stays held until the connection closes.
    if (!db.open(path, SqliteDatabase::Access::ReadWrite, crypto::vfsName()) ||
        !db.exec("PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY; "
                 "BEGIN EXCLUSIVE; COMMIT"))
        return -1;
    const int rows = listTop(db);
    db.close();
    return rows > 0 ? timer.nsecsElapsed() / 1e6 : -1;
}

// The key derivation alone, as an open of `path` pays it.
double unlockMs(const QString& path) {
    // Reading the header stays outside the clock; only crypto::unlock is timed.
    auto header = crypto::EncryptionHeader::read(path);
    if (!header)
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (!crypto::unlock(*header, benchPassword()))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

double bestOf(int runs, const std::function<double()>& run) {
    // Lowest of `runs` results, e.g. 120, 95 and 101 ms give 95; with runs of 0 the start value
    // 1e300 is returned.
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, run());
    return best;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int mb = 500;
    int nodes = 100000;
    QTemporaryDir temp;
    // With --keep DIR the files go to DIR; the plain node file is left there, while the attachment
    // file and each encrypted node file are removed after their row.
    QString dir = temp.path();
    // Arguments are read in flag/value pairs from index 1; an unknown flag skips its value, a
    // trailing flag without a value is ignored, and a value that is not a number gives 0 through
    // toInt.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--mb"))
            mb = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--nodes"))
            nodes = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep"))
            dir = args[i + 1];
    }
    const crypto::Argon2Cost cost = crypto::defaultArgon2Cost();
    // Memory cost is printed in MiB, e.g. memoryKiB 65536 prints as 64.
    std::printf("attachment %d MB, %d nodes, page size %d, Argon2id %u passes over %u MiB in %u lanes\n\n", mb, nodes,
                crypto::newFilePageSize(), cost.passes, cost.memoryKiB / 1024, cost.lanes);

    const QString plainNodes = dir + QStringLiteral("/nodes-plain.kvr");
    // A file left by an earlier run with --keep is removed, so the open in createNodes starts from
    // no file.
    QFile::remove(plainNodes);
    if (!createNodes(plainNodes, nodes))
        return 1;

    struct Variant {
        const char* name;
        int code;  // -1: no encryption
    };
    // "none" comes first, so `plain` is filled before any cipher row divides by it, and its own
    // ratios print as 1.00.
    std::vector<Variant> variants{{"none", -1}};
    for (const CipherInfo& cipher : cipherList())
        variants.push_back({cipher.shortName, cipher.code});

    std::printf("%-11s %9s %9s %7s %7s | %9s %7s | %9s %9s %7s\n", "cipher", "write", "read", "write", "read", "open",
                "open", "key", "open with", "ratio");
    std::printf("%-11s %9s %9s %7s %7s | %9s %7s | %9s %9s %7s\n", "", "MB/s", "MB/s", "ratio", "ratio", "ms", "ratio",
                "ms", "key ms", "");
    Figures plain;
    for (const Variant& variant : variants) {
        // The unencrypted variant passes an empty password and code -1.
        const QString password = variant.code < 0 ? QString() : QStringLiteral("bench password");
        const QString big = dir + QStringLiteral("/big-%1.kvr").arg(QLatin1String(variant.name));
        QFile::remove(big);
        Figures figures;
        if (!attachmentThroughput(big, password, variant.code, mb, figures)) {
            std::fprintf(stderr, "%s: attachment failed\n", variant.name);
            return 1;
        }
        QFile::remove(big);

        // The node file under this cipher: the plain one re-encrypted.
        const QString file = dir + QStringLiteral("/nodes-%1.kvr").arg(QLatin1String(variant.name));
        if (variant.code >= 0) {
            QFile::remove(file);
            // The encrypted node file is the plain one copied, then re-keyed with ChangePassword
            // under this cipher.
            QFile::copy(plainNodes, file);
            KnowledgeBase kb;
            if (!kb.OpenKnowledgeBase(file, {}) || !ChangePassword(kb, {password, variant.code}, noProgress()))
                return 1;
        }
        const QString opened = variant.code < 0 ? plainNodes : file;
        figures.openMs = bestOf(3, [&] { return openAndList(opened); });
        figures.knownKeyMs = bestOf(3, [&] { return openWithKnownKey(opened, variant.code >= 0); });
        // The key derivation is timed only for encrypted variants; the plain row prints 0.
        const double kdfMs = variant.code < 0 ? 0 : bestOf(3, [&] { return unlockMs(opened); });
        if (variant.code < 0)
            plain = figures;
        // Throughput ratios divide plain by this cipher and time ratios divide this cipher by
        // plain, so in both a value above 1 means slower, e.g. 400 MB/s plain against 200 MB/s
        // gives 2.00.
        std::printf("%-11s %9.1f %9.1f %7.2f %7.2f | %9.1f %7.2f | %9.1f %9.1f %7.2f\n", variant.name, figures.writeMBs,
                    figures.readMBs, plain.writeMBs / figures.writeMBs, plain.readMBs / figures.readMBs, figures.openMs,
                    figures.openMs / plain.openMs, kdfMs, figures.knownKeyMs, figures.knownKeyMs / plain.knownKeyMs);
        if (variant.code >= 0)
            QFile::remove(file);
    }
    std::printf(
        "\nratio: time with the cipher / time without encryption (higher is slower); each open is the best "
        "of 3\nopen: the whole open with its key derivation; key: the derivation alone; open with key: the "
        "open with the key known beforehand, timed in one piece\n");
    return 0;
}
