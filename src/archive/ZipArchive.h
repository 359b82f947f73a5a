#pragma once
// A ZIP archive held in memory and edited there (libzip): entries are listed, read, added,
// deleted and renamed, and the whole archive is written back to bytes on Save. New entries are
// compressed at the highest level; names are stored in UTF-8.

#include "archive/ArchiveSource.h"

#include <QByteArray>

#include <memory>

struct zip;
struct zip_source;

namespace kv {

class ZipArchive : public ArchiveSource {
public:
    ~ZipArchive() override;
    // Empty bytes make a new, empty archive; bytes that are no ZIP archive are an error.
    static Result<std::unique_ptr<ZipArchive>> open(const QByteArray& bytes);

    Result<QList<ArchiveEntry>> entries() override;
    qint64 archiveSize() const override { return m_bytes.size(); }
    Status readFiles(const Wanted& wanted, const Consume& consume, const Skipped& skipped) override;

    bool contains(const QString& name) const;
    // Adds a disk file (read when the archive is written) or bytes under a full name.
    Status addFile(const QString& name, const QString& diskPath);
    Status addBytes(const QString& name, const QByteArray& bytes);
    // name ends in "/".
    Status addFolder(const QString& name);
    // A folder goes with everything below it.
    Status remove(const QString& name);
    // A folder's entries below it move with it.
    Status rename(const QString& from, const QString& to);
    bool modified() const { return m_modified; }

    // Writes the archive with every change and goes on from the result.
    Result<QByteArray> toBytes();

private:
    ZipArchive() = default;
    Status reopen(const QByteArray& bytes);
    Error zipError(const QString& what) const;
    Status addSource(const QString& name, zip_source* source);
    void close();

    zip* m_zip = nullptr;
    zip_source* m_source = nullptr;  // kept past the close: it receives the written archive
    QByteArray m_bytes;              // the data libzip reads from; alive while it is open
    QString m_password;              // the last password that opened an entry
    bool m_modified = false;
};

}  // namespace kv
