/*
 * Reads any archive libarchive supports by opening a fresh reader for each pass and walking the
 * headers in order. A listing is a pass that wants no entry. Extraction hands each wanted entry's
 * data to the consumer through a chunk reader bound to the live reader. A password given once is
 * kept and added to every later reader, and a prompt cancelled during a failed read ends the pass.
 */
#include "archive/LibArchiveReader.h"

#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace kv {
namespace {

// Lets readFiles hold the reader in a unique_ptr, so every early return frees it.
struct ReaderDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

Error readerError(archive* reader) {
    const char* text = archive_error_string(reader);
    return makeError(Damaged, QStringLiteral("The archive cannot be read: ") +
                                  (text ? QString::fromUtf8(text) : QStringLiteral("unknown error")));
}

ArchiveEntry entryOf(archive_entry* header, qint64 index) {
    ArchiveEntry entry;
    entry.index = index;
    const char* utf8 = archive_entry_pathname_utf8(header);
    // Falls back to the header's raw name in the local 8-bit encoding when libarchive has no UTF-8
    // form.
    entry.name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(header));
    const auto type = archive_entry_filetype(header);
    entry.folder = type == AE_IFDIR;
    // Folder names end in "/", as the folder selections of an extraction request expect.
    if (entry.folder && !entry.name.endsWith(u'/'))
        entry.name += u'/';
    entry.symlink = type == AE_IFLNK;
    if (entry.symlink && archive_entry_symlink(header))
        entry.linkTarget = QString::fromUtf8(archive_entry_symlink(header));
    entry.hardlink = archive_entry_hardlink(header) != nullptr;
    if (archive_entry_mtime_is_set(header))
        entry.modified = QDateTime::fromSecsSinceEpoch(archive_entry_mtime(header));
    // An unknown size counts as 0.
    entry.size = archive_entry_size_is_set(header) ? archive_entry_size(header) : 0;
    entry.encrypted = archive_entry_is_encrypted(header);
    return entry;
}

}  // namespace

LibArchiveReader LibArchiveReader::fromFile(const QString& path) {
    LibArchiveReader reader;
    reader.m_path = path;
    return reader;
}

LibArchiveReader LibArchiveReader::fromBytes(const QByteArray& bytes) {
    LibArchiveReader reader;
    reader.m_bytes = bytes;
    return reader;
}

qint64 LibArchiveReader::archiveSize() const {
    return m_path.isEmpty() ? m_bytes.size() : QFileInfo(m_path).size();
}

const char* LibArchiveReader::passphrase(archive*, void* self) {
    auto* reader = static_cast<LibArchiveReader*>(self);
    // After a cancel in this pass, further calls from libarchive get nullptr without asking again.
    if (reader->m_passwordCancelled)
        return nullptr;
    // The prompt is given the archive's file name, which is empty for an archive read from memory.
    const std::optional<QString> answer = reader->askPassword(QFileInfo(reader->m_path).fileName());
    if (!answer) {
        reader->m_passwordCancelled = true;
        return nullptr;
    }
    // Kept so that openReader can add it to later readers without asking again.
    reader->m_password = answer->toUtf8();
    return reader->m_password.constData();
}

Result<archive*> LibArchiveReader::openReader() {
    archive* reader = archive_read_new();
    if (!reader)
        return makeError(Failed, QStringLiteral("Out of memory"));
    archive_read_support_filter_all(reader);
    archive_read_support_format_all(reader);
    if (!m_password.isEmpty())
        archive_read_add_passphrase(reader, m_password.constData());
    archive_read_set_passphrase_callback(reader, this, &LibArchiveReader::passphrase);
    // Cleared on each pass, so a cancel during an earlier listing does not stop the next pass from
    // asking.
    m_passwordCancelled = false;
    const int opened = m_path.isEmpty()
                           ? archive_read_open_memory(reader, m_bytes.constData(), std::size_t(m_bytes.size()))
                           : archive_read_open_filename(reader, QFile::encodeName(m_path).constData(), 64 * 1024);
    if (opened != ARCHIVE_OK) {
        Error error = readerError(reader);
        archive_read_free(reader);
        return error.withPath(m_path);
    }
    return reader;
}

Result<QList<ArchiveEntry>> LibArchiveReader::entries() {
    QList<ArchiveEntry> list;
    KV_TRY(readFiles(
        [&list](const ArchiveEntry& entry) {
            list << entry;
            // Returning false means readFiles never calls consume, so the empty consume and
            // skipped given here are never invoked.
            return false;  // the headers only
        },
        {}, {}));
    return list;
}

Status LibArchiveReader::readFiles(const Wanted& wanted, const Consume& consume, const Skipped&) {
    Result<archive*> opened = openReader();
    if (!opened)
        return opened.error();
    Reader reader(*opened);
    for (qint64 index = 0;; ++index) {
        archive_entry* header = nullptr;
        const int next = archive_read_next_header(reader.get(), &header);
        if (next == ARCHIVE_EOF)
            break;
        // Codes below ARCHIVE_WARN end the pass; an entry read with a warning is still handled.
        if (next < ARCHIVE_WARN)
            return readerError(reader.get()).withPath(m_path);
        const ArchiveEntry entry = entryOf(header, index);
        if (!wanted(entry))
            continue;
        bool failed = false;
        // The chunk reader maps any libarchive error to -1 and remembers that a read failed.
        const Status consumed = consume(entry, [&](char* buffer, qint64 size) -> qint64 {
            const la_ssize_t got = archive_read_data(reader.get(), buffer, std::size_t(size));
            failed = failed || got < 0;
            return got < 0 ? -1 : qint64(got);
        });
        // A consumer failure ends the walk before the password check runs.
        KV_TRY(consumed);
        // A failed read on its own lets the walk continue; it stops only when the read failed
        // after the prompt was cancelled.
        if (failed && m_passwordCancelled) {
            // Without the password nothing more of this archive can be read.
            return makeError(PasswordCancelled, QStringLiteral("No password")).withPath(m_path);
        }
    }
    return {};
}

}  // namespace kv
