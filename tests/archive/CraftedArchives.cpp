/*
 * Builds archive bytes in memory for the tests from a list of CraftedEntry values: one routine
 * goes through libarchive's writer for any format and filter name it accepts, the other through
 * libzip for ZIP. Both walk the entries in order, write a header per entry plus data for regular
 * files, and return the finished bytes. Return codes of the library calls go unchecked, except
 * libzip's encryption result, which decides whether craftZip returns anything.
 */
#include "CraftedArchives.h"

#include <archive.h>
#include <archive_entry.h>
#include <zip.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kv::test {

// Writes into a fixed buffer; `used` receives the number of bytes written, and only that prefix is
// returned.
QByteArray craftArchive(const QList<CraftedEntry>& entries, const char* format, const char* filter) {
    archive* writer = archive_write_new();
    archive_write_set_format_by_name(writer, format);
    // An empty filter name adds no compression step.
    if (std::strlen(filter) > 0)
        archive_write_add_filter_by_name(writer, filter);
    // 8 * 1024 * 1024 = 8,388,608 bytes, the most the memory writer can fill.
    std::vector<char> buffer(8 * 1024 * 1024);
    size_t used = 0;
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    for (const CraftedEntry& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.toUtf8().constData());
        // A fixed modification time keeps the output independent of when the test runs.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (item.type) {
            case CraftedEntry::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_perm(entry, 0644);
                // The size goes into the header, which tells the writer how many data bytes follow
                // it.
                archive_entry_set_size(entry, item.data.size());
                break;
            case CraftedEntry::Folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                archive_entry_set_perm(entry, 0755);
                break;
            case CraftedEntry::Symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_perm(entry, 0777);
                archive_entry_set_symlink(entry, item.linkTarget.toUtf8().constData());
                break;
            // A hard link is written as a regular entry naming its target, with no size and no
            // data.
            case CraftedEntry::Hardlink:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, item.linkTarget.toUtf8().constData());
                break;
        }
        archive_write_header(writer, entry);
        // Only regular files carry data; folders and links are complete with their header.
        if (item.type == CraftedEntry::File)
            archive_write_data(writer, item.data.constData(), std::size_t(item.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return QByteArray(buffer.data(), qsizetype(used));
}

// Writes into a libzip buffer source. zip_source_keep keeps `target` alive past zip_close, so its
// bytes can be read back afterwards.
QByteArray craftZip(const QList<CraftedEntry>& entries, const QByteArray& password) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // Starts true and turns false at the first entry libzip refuses to encrypt. With an empty
    // password it is never touched.
    bool encrypted = true;
    for (const CraftedEntry& item : entries) {
        const QByteArray name = item.name.toUtf8();
        if (item.type == CraftedEntry::Folder) {
            zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // A link's stored content is its target path. The Unix attributes set below mark it as a
        // link.
        const QByteArray data = item.type == CraftedEntry::Symlink ? item.linkTarget.toUtf8() : item.data;
        // The copy is handed to libzip with its free flag set to 1, so libzip releases it.
        void* copy = std::malloc(std::size_t(data.size()) + 1);
        std::memcpy(copy, data.constData(), std::size_t(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        if (item.type == CraftedEntry::Symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        if (!password.isEmpty())
            encrypted = encrypted && zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256,
                                                             password.constData()) == 0;
    }
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t stat;
    // After zip_close has written the archive into `target`, the source is reopened and exactly
    // stat.size bytes are read from it.
    zip_source_open(target);
    zip_source_stat(target, &stat);
    bytes.resize(qsizetype(stat.size));
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    // Any refused encryption yields an empty array instead of a partly encrypted archive.
    return encrypted ? bytes : QByteArray();
}

}  // namespace kv::test
