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

// SQLite's own list of what is wrong with the file; empty when it could not even be read.
QStringList integrityProblems(const QString& path, const crypto::KeyMaterial* keys) {
    std::unique_ptr<crypto::KeyRegistration> registration;
    if (keys)
        registration = std::make_unique<crypto::KeyRegistration>(path, *keys, true);
    SqliteDatabase db;
    QStringList problems;
    if (Status opened = db.open(path, SqliteDatabase::Access::ReadWrite, crypto::vfsName()); !opened)
        return {QStringLiteral("The file could not be opened: %1").arg(opened.error().message)};
    auto check = db.prepare("PRAGMA integrity_check(100)");
    if (!check)
        return {QStringLiteral("The integrity check could not run: %1").arg(check.error().message)};
    for (int i = 0; i < maxReportedProblems; ++i) {
        auto row = check->step();
        if (!row) {
            problems << QStringLiteral("The integrity check stopped: %1").arg(row.error().message);
            break;
        }
        if (!*row)
            break;
        problems << check->text(0);
    }
    db.close();
    if (registration && registration->damagedPages() > 0)
        problems << QStringLiteral("%1 pages failed their authentication check.").arg(registration->damagedPages());
    return problems;
}

}  // namespace

Status RepairFile(const QString& path, const crypto::KeyMaterial* keys, Progress& progress, QString& log) {
    QStringList lines;
    lines << QStringLiteral("Repair of %1, %2")
                 .arg(QDir::toNativeSeparators(path), QDateTime::currentDateTime().toString(Qt::ISODate));
    progress.startItem(path);
    progress.setMarquee(true);
    const QStringList problems = integrityProblems(path, keys);
    progress.setMarquee(false);
    if (problems == QStringList{QStringLiteral("ok")})
        lines << QStringLiteral("The integrity check found no problems.");
    else
        lines << QStringLiteral("The integrity check found:") << problems;

    std::optional<crypto::EncryptionHeader> header;
    if (keys) {
        auto read = crypto::EncryptionHeader::read(path);
        if (!read)
            return read.error();
        header = *read;
    }
    const QString copy = maintenanceCopyPath(path);
    CopyOptions options;
    options.salvage = true;
    options.log = &lines;
    Status copied =
        CopyKnowledgeBase({path, keys, nullptr}, {copy, keys, header ? &*header : nullptr}, progress, options);
    if (copied)
        copied = ReplaceWithCopy(copy, path);
    if (copied)
        lines << QStringLiteral("The file was rebuilt.");
    else if (copied.error().code == Cancelled)
        lines << QStringLiteral("The repair was cancelled; the file is unchanged.");
    else
        lines << QStringLiteral("The repair failed; the file is unchanged: %1").arg(copied.error().message);
    log = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!copied)
        RemoveCopy(copy);
    return copied;
}

Result<QString> WriteRepairLog(const QString& log) {
    const QDir folder(QDir::tempPath());
    QString path;
    do {
        const QString digits =
            QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 16, QChar(u'0'));
        path = folder.filePath(digits.toUpper() + QStringLiteral(".txt"));
    } while (QFile::exists(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString()));
    QByteArray bytes;
    bytes.reserve(log.size() * 2);
    for (QChar c : log) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    if (file.write(bytes) != bytes.size())
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return path;
}

}  // namespace kv
