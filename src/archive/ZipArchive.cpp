/*
 * Keeps a ZIP archive editable in memory. The bytes back a libzip buffer source that the open
 * archive reads, and edits are queued on that archive. toBytes closes it so libzip writes the
 * result into the same source, then reads it out and reopens on it. reopen is the one place that
 * builds the archive and source pair, and close releases both. entries, readFiles, remove and
 * rename each list the entries with their indexes first, and each successful change sets the
 * modified flag, which reopen clears.
 */
#include "archive/ZipArchive.h"

#include <zip.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace kv {
namespace {

// What an archive without entries is: the end record alone.
QByteArray emptyArchive() {
    QByteArray bytes(22, '\0');
    std::memcpy(bytes.data(), "PK\x05\x06", 4);
    return bytes;
}

}  // namespace

ZipArchive::~ZipArchive() {
    close();
}

void ZipArchive::close() {
    // zip_discard drops the archive without writing the queued changes, so closing never touches
    // the bytes.
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    if (m_source)
        zip_source_free(m_source);
    m_source = nullptr;
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::open(const QByteArray& bytes) {
    std::unique_ptr<ZipArchive> archive(new ZipArchive);
    KV_TRY(archive->reopen(bytes));
    return archive;
}

Status ZipArchive::reopen(const QByteArray& bytes) {
    // Also called on an open archive: the old pair is released before m_bytes is replaced, since
    // the old source reads from it.
    close();
    m_bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    // libzip neither copies nor frees this buffer, so m_bytes must stay unchanged while the
    // archive is open.
    m_source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!m_source) {
        zip_error_fini(&error);
        return makeError(Failed, QStringLiteral("Out of memory"));
    }
    // The extra reference keeps the source alive when the archive is closed or discarded, so
    // toBytes can read the written result from it and close frees it.
    zip_source_keep(m_source);
    // Empty bytes start a new archive; any other data must already be a ZIP archive.
    m_zip = zip_open_from_source(m_source, m_bytes.isEmpty() ? ZIP_CREATE | ZIP_TRUNCATE : 0, &error);
    if (!m_zip) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // Leaves both handles null, so a failed reopen holds nothing.
        close();
        return makeError(Damaged, QStringLiteral("Not a readable ZIP archive: ") + text);
    }
    zip_error_fini(&error);
    m_modified = false;
    return {};
}

Error ZipArchive::zipError(const QString& what) const {
    return makeError(Failed, what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(m_zip)));
}

Result<QList<ArchiveEntry>> ZipArchive::entries() {
    QList<ArchiveEntry> list;
    // The count includes entries deleted in this session; their stat fails, so they are left out,
    // and the other entries keep libzip's indexes.
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) != 0)
            continue;  // deleted since the last save
        ArchiveEntry entry;
        entry.index = i;
        entry.name = QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        entry.folder = entry.name.endsWith(u'/');
        if (stat.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
        if (stat.valid & ZIP_STAT_SIZE)
            entry.size = qint64(stat.size);
        if (stat.valid & ZIP_STAT_COMP_SIZE)
            entry.packedSize = qint64(stat.comp_size);
        if (stat.valid & ZIP_STAT_CRC)
            entry.crc = stat.crc;
        entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        zip_uint32_t length = 0;
        if (const char* comment = zip_file_get_comment(m_zip, zip_uint64_t(i), &length, ZIP_FL_ENC_GUESS))
            entry.comment = QString::fromUtf8(comment, length);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX)
            entry.symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        list << entry;
    }
    return list;
}

Status ZipArchive::readFiles(const Wanted& wanted, const Consume& consume, const Skipped& skipped) {
    Result<QList<ArchiveEntry>> all = entries();
    if (!all)
        return all.error();
    for (const ArchiveEntry& entry : *all) {
        if (!wanted(entry))
            continue;
        const auto index = zip_uint64_t(entry.index);
        zip_file_t* file = nullptr;
        if (!entry.encrypted) {
            file = zip_fopen_index(m_zip, index, 0);
        } else {
            // The password that opened the last entry is tried first: archives use one.
            std::optional<QString> password =
                m_password.isEmpty() ? askPassword(entryBaseName(entry.name)) : std::optional<QString>(m_password);
            // Each missing or wrong password asks again. Any other open error breaks out with file
            // null, and a cancelled prompt leaves password empty.
            while (password) {
                file = zip_fopen_index_encrypted(m_zip, index, 0, password->toUtf8().constData());
                const int code = file ? ZIP_ER_OK : zip_error_code_zip(zip_get_error(m_zip));
                if (file || (code != ZIP_ER_NOPASSWD && code != ZIP_ER_WRONGPASSWD))
                    break;
                password = askPassword(entryBaseName(entry.name));
            }
            // A cancel skips only this entry; the walk goes on, and the next encrypted entry asks
            // again unless a password was kept earlier.
            if (!password) {
                skipped(entry, makeError(PasswordCancelled, QStringLiteral("No password")));
                continue;
            }
            // Only a password that opened an entry is kept; a failure for another reason leaves
            // the last good one in place.
            if (file)
                m_password = *password;
        }
        if (!file) {
            skipped(entry, zipError(entry.name));
            continue;
        }
        const Status consumed = consume(
            entry, [file](char* buffer, qint64 size) { return qint64(zip_fread(file, buffer, zip_uint64_t(size))); });
        // The file is closed before a consumer failure is returned.
        zip_fclose(file);
        KV_TRY(consumed);
    }
    return {};
}

bool ZipArchive::contains(const QString& name) const {
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        const QString existing = QString::fromUtf8(raw);
        // A name ending in "/" also matches every entry below it, even when the folder has no
        // entry of its own.
        if (existing == name || (name.endsWith(u'/') && existing.startsWith(name)))
            return true;
    }
    return false;
}

Status ZipArchive::addSource(const QString& name, zip_source* source) {
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing.
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // When the add fails, libzip has not taken the source, so it is freed here; on success the
        // archive owns it.
        zip_source_free(source);
        return zipError(name);
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    m_modified = true;
    return {};
}

Status ZipArchive::addFile(const QString& name, const QString& diskPath) {
    // The disk file must still exist and be readable when toBytes runs. Start 0 and length -1 take
    // the whole file.
    zip_source* source = zip_source_file(m_zip, diskPath.toLocal8Bit().constData(), 0, -1);
    if (!source)
        return zipError(diskPath).withPath(diskPath);
    return addSource(name, source);
}

Status ZipArchive::addBytes(const QString& name, const QByteArray& bytes) {
    // libzip frees the copy once the archive is written.
    void* copy = std::malloc(std::size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (!copy)
        return makeError(Failed, QStringLiteral("Out of memory"));
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    zip_source* source = zip_source_buffer(m_zip, copy, zip_uint64_t(bytes.size()), 1);
    if (!source) {
        // The source was not made, so it never took the copy, and the copy is freed here.
        std::free(copy);
        return zipError(name);
    }
    return addSource(name, source);
}

Status ZipArchive::addFolder(const QString& name) {
    if (zip_dir_add(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        return zipError(name);
    m_modified = true;
    return {};
}

Status ZipArchive::remove(const QString& name) {
    Result<QList<ArchiveEntry>> all = entries();
    if (!all)
        return all.error();
    for (const ArchiveEntry& entry : *all) {
        if (!isSelected(entry.name, {name}))
            continue;
        // Deleting by index leaves the other indexes unchanged, so the list taken before the loop
        // stays valid.
        if (zip_delete(m_zip, zip_uint64_t(entry.index)) != 0)
            return zipError(entry.name);
        m_modified = true;
    }
    return {};
}

Status ZipArchive::rename(const QString& from, const QString& to) {
    Result<QList<ArchiveEntry>> all = entries();
    if (!all)
        return all.error();
    for (const ArchiveEntry& entry : *all) {
        if (!isSelected(entry.name, {from}))
            continue;
        // Example: renaming "a/" to "b/" turns "a/x.txt" into "b/x.txt", keeping the part after
        // from.
        const QString moved = to + entry.name.mid(from.size());
        if (zip_file_rename(m_zip, zip_uint64_t(entry.index), moved.toUtf8().constData(), ZIP_FL_ENC_UTF_8) != 0)
            return zipError(entry.name);
        m_modified = true;
    }
    return {};
}

Result<QByteArray> ZipArchive::toBytes() {
    // libzip removes an archive without entries instead of writing one.
    if (Result<QList<ArchiveEntry>> left = entries(); left && left->isEmpty()) {
        const QByteArray empty = emptyArchive();
        KV_TRY(reopen(empty));
        return empty;
    }
    // On success zip_close writes the archive into m_source and releases the handle, so m_zip is
    // cleared next.
    if (zip_close(m_zip) != 0)
        return zipError(QStringLiteral("Cannot write the archive"));
    m_zip = nullptr;
    QByteArray bytes;
    bool read = false;
    zip_stat_t stat;
    // The kept source is opened again, and the written bytes are read back in one read of the size
    // it reports.
    if (zip_source_open(m_source) == 0) {
        if (zip_source_stat(m_source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            bytes.resize(qsizetype(stat.size));
            read = zip_source_read(m_source, bytes.data(), stat.size) == zip_int64_t(stat.size);
        }
        zip_source_close(m_source);
    }
    if (!read) {
        // The written archive cannot be taken: go on from the content as it was.
        const QByteArray previous = m_bytes;
        KV_TRY(reopen(previous));
        return makeError(Failed, QStringLiteral("Cannot read the written archive back"));
    }
    // Reopening on the written bytes makes them the new m_bytes and clears modified, so later
    // edits start from the saved state.
    KV_TRY(reopen(bytes));
    return bytes;
}

}  // namespace kv
