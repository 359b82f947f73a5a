/*
 * Repairs a knowledge base in place. RepairFile reads the encryption header, registers the keys in
 * a lenient mode and locks the file through holdFile. RepairHeldFile then logs SQLite's integrity
 * check and rebuilds the file through RebuildKnowledgeBase into a salvaging copy beside it,
 * removing the copy when the rebuild fails. The findings are collected into a report with CR LF
 * line ends. WriteRepairLog stores such a report as UTF-16LE in the temporary folder.
 */
#include "store/Repair.h"

#include "store/CryptoVfs.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBaseCopy.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <memory>

namespace kv {
namespace {

constexpr int maxReportedProblems = 100;

// How many times holdFile reopens a file that was replaced while it waited for the lock.
constexpr int openAttempts = 10;

// Opens the file for the repair and holds it against every other writer until the repaired file
// has taken its place. A file whose first page cannot be read cannot be locked, but nobody else
// can write to it either.
Status holdFile(SqliteDatabase& db, const QString& path) {
    for (int attempt = 1;; ++attempt) {
        // Keeps SQLite's temporary data in memory rather than in files of its own.
        KV_TRY(db.open(path, SqliteDatabase::Access::ReadWrite, crypto::vfsName()));
        KV_TRY(db.exec("PRAGMA temp_store = MEMORY"));
        const Status locked = holdExclusively(db, true);
        if (db.fileHasMoved()) {  // replaced while we waited: take the new one
            db.close();
            if (attempt < openAttempts)
                continue;
            return makeError(CannotOpen, QStringLiteral("%1: the file is being replaced by another program").arg(path));
        }
        // Lock failures other than CannotOpen and Busy do not stop the repair, which then goes on
        // with an unlocked file.
        if (!locked && (locked.error().code == CannotOpen || locked.error().code == Busy))
            return makeError(locked.error().code, QStringLiteral("%1: %2").arg(path, locked.error().message))
                .withPath(path);
        return {};
    }
}

// SQLite's own list of what is wrong with the file; empty when it could not even be read.
QStringList integrityProblems(SqliteDatabase& db, const std::function<int()>& damagedPages) {
    QStringList problems;
    // SQLite stops this check after 100 errors; a file without problems yields the single row
    // "ok".
    auto check = db.prepare("PRAGMA integrity_check(100)");
    if (!check)
        return {QStringLiteral("The integrity check could not run: %1").arg(check.error().message)};
    for (int i = 0; i < maxReportedProblems; ++i) {
        auto row = check->step();
        if (!row) {
            problems << QStringLiteral("The integrity check stopped: %1").arg(row.error().message);
            break;
        }
        // A false row means the check has no more rows.
        if (!*row)
            break;
        problems << check->text(0);
    }
    // A count is added only when a counter was given, which RepairFile does only for an encrypted
    // file, and only when it is above zero.
    if (damagedPages && damagedPages() > 0)
        problems << QStringLiteral("%1 pages failed their authentication check.").arg(damagedPages());
    return problems;
}

}  // namespace

Status RepairFile(const QString& path, const crypto::KeyMaterial* keys, Progress& progress, QString& log) {
    // The header is read before the file is locked: a close of the file would drop the lock.
    std::optional<crypto::EncryptionHeader> header;
    if (keys) {
        auto read = crypto::EncryptionHeader::read(path);
        if (!read)
            return read.error();
        header = *read;
    }
    // Damaged pages of an encrypted file read as zeros here, so that the rest can be salvaged.
    std::unique_ptr<crypto::KeyRegistration> registration;
    if (keys)
        registration = std::make_unique<crypto::KeyRegistration>(path, *keys, true);
    SqliteDatabase db;
    if (Status held = holdFile(db, path); !held) {
        // The log is filled here because RepairHeldFile, which writes it otherwise, does not run.
        log = QStringLiteral("The repair failed; the file is unchanged: %1\r\n").arg(held.error().message);
        return held;
    }
    std::function<int()> damagedPages;
    if (registration)
        damagedPages = [&registration] { return registration->damagedPages(); };
    Status repaired = RepairHeldFile(db, path, keys, header ? &*header : nullptr, damagedPages, progress, log);
    // Closing the connection after the rebuild releases the lock that holdFile took.
    db.close();
    return repaired;
}

Status RepairHeldFile(SqliteDatabase& db, const QString& path, const crypto::KeyMaterial* keys,
                      const crypto::EncryptionHeader* header, const std::function<int()>& damagedPages,
                      Progress& progress, QString& log) {
    QStringList lines;
    lines << QStringLiteral("Repair of %1, %2")
                 .arg(QDir::toNativeSeparators(path), QDateTime::currentDateTime().toString(Qt::ISODate));
    progress.startItem(path);
    progress.setMarquee(true);
    const QStringList problems = integrityProblems(db, damagedPages);
    progress.setMarquee(false);
    // Only a single "ok" row counts as clean; anything else is copied into the log line by line.
    if (problems == QStringList{QStringLiteral("ok")})
        lines << QStringLiteral("The integrity check found no problems.");
    else
        lines << QStringLiteral("The integrity check found:") << problems;

    if (keys && !header)
        return makeError(InvalidArgument, QStringLiteral("an encrypted file needs its header"));
    const QString copy = maintenanceCopyPath(path);
    CopyOptions options;
    options.salvage = true;
    options.log = &lines;
    options.damagedPages = damagedPages;
    // The rebuild writes into the copy, appends its own findings to `lines` through options.log,
    // and salvages what it can read.
    Status copied = RebuildKnowledgeBase(db, path, {copy, keys, header}, progress, options);
    if (copied)
        lines << QStringLiteral("The file was rebuilt.");
    else if (copied.error().code == Cancelled)
        lines << QStringLiteral("The repair was cancelled; the file is unchanged.");
    else
        lines << QStringLiteral("The repair failed; the file is unchanged: %1").arg(copied.error().message);
    log = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // On failure or cancel the copy is removed, so only the untouched old file remains.
    if (!copied)
        RemoveCopy(copy);
    return copied;
}

Result<QString> WriteRepairLog(const QString& log) {
    const QDir folder(QDir::tempPath());
    QString path;
    do {
        // bounded(1000000) gives 0..999999, which is at most F423F in hex; for example, 999999 is
        // padded to "0F423F".
        const QString digits =
            QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 16, QChar(u'0'));
        path = folder.filePath(digits.toUpper() + QStringLiteral(".txt"));
    } while (QFile::exists(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString()));
    QByteArray bytes;
    bytes.reserve(log.size() * 2);
    // Each UTF-16 unit is written low byte first with no byte-order mark: 'A', U+0041, becomes 41
    // 00.
    for (QChar c : log) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    if (file.write(bytes) != bytes.size())
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return path;
}

}  // namespace kv
