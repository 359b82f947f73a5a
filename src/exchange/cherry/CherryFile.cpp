/*
 * Reads a CherryTree file of any form into a Tree, choosing the reader from its first 16 bytes
 * rather than its name. The SQLite header sends the path to the database reader, the 7-Zip
 * signature sends it to readArchive, and anything else is read whole as XML. An archive's single
 * file is unpacked into memory and then told apart the same way by readContent.
 */
#include "exchange/cherry/CherryFile.h"

#include "archive/LibArchiveReader.h"
#include "exchange/cherry/CherryDatabase.h"
#include "exchange/cherry/CherryXml.h"

#include <QFile>
#include <QTemporaryFile>

namespace kv::exchange::cherry {
namespace {

// Sixteen bytes including the closing NUL, as many as readCherryFile peeks.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
const QByteArray kSevenZipMagic("7z\xBC\xAF\x27\x1C", 6);

// What an archive may unpack to before it is taken for a bomb.
constexpr qint64 kMaxUnpacked = qint64(4) * 1024 * 1024 * 1024;

// Every archive failure ends here, whatever its cause: a read error, a skipped entry, the size
// cap, or no file entry.
Error notOpened(const QString& path) {
    return makeError(Unsupported,
                     QStringLiteral("%1 cannot be opened: it is a password-protected CherryTree archive, or a damaged "
                                    "one. Save it in CherryTree without a password (as .ctb or .ctd) and import "
                                    "that file.")
                         .arg(path))
        .withPath(path);
}

Result<Tree> readContent(const QByteArray& bytes, const QString& shownPath) {
    if (!bytes.startsWith(kSqliteMagic))
        return readCherryXml(bytes, shownPath);
    // SQLite reads files only: the database goes to a private temporary file for the read.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return makeError(Failed, QStringLiteral("No temporary copy of %1 could be written.").arg(shownPath))
            .withPath(shownPath);
    // After closing, the temporary file stays on disk until it goes out of scope, which is after
    // readCherryDatabase has returned.
    file.close();
    return readCherryDatabase(file.fileName(), shownPath);
}

Result<Tree> readArchive(const QString& path) {
    LibArchiveReader archive = LibArchiveReader::fromFile(path);
    QByteArray content;
    bool found = false;
    // Only the first entry that is not a folder is taken. Once consume has set found, every later
    // entry is declined.
    const auto wanted = [&found](const ArchiveEntry& entry) { return !found && !entry.folder; };
    const auto consume = [&](const ArchiveEntry&, const ArchiveSource::ReadChunk& read) -> Status {
        found = true;
        char buffer[64 * 1024];
        for (;;) {
            const qint64 got = read(buffer, sizeof buffer);
            if (got < 0)
                return notOpened(path);
            if (got == 0)
                return {};
            // The size is checked before appending, so content never grows past kMaxUnpacked;
            // going over fails like a damaged archive.
            if (content.size() + got > kMaxUnpacked)
                return notOpened(path);
            content.append(buffer, got);
        }
    };
    bool skipped = false;
    const Status read =
        archive.readFiles(wanted, consume, [&skipped](const ArchiveEntry&, const Error&) { skipped = true; });
    // An entry the reader had to skip fails the whole read, even when a file was found.
    if (!read || skipped || !found)
        return notOpened(path);
    return readContent(content, path);
}

}  // namespace

Result<Tree> readCherryFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(NotFound, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()))
            .withPath(path);
    // peek leaves the read position at the start, so readAll below still gets the whole file.
    const QByteArray head = file.peek(16);
    if (head.startsWith(kSqliteMagic)) {
        file.close();
        return readCherryDatabase(path, path);
    }
    if (head.startsWith(kSevenZipMagic)) {
        file.close();
        return readArchive(path);
    }
    return readCherryXml(file.readAll(), path);
}

}  // namespace kv::exchange::cherry
