#pragma once
// A read-only archive of any format libarchive reads (RAR, 7z, tar and its compressed forms,
// ISO, ...), from a disk file or from bytes in memory. Each listing or extraction reads the
// archive from its start, as these formats are streams.

#include "archive/ArchiveSource.h"

#include <QByteArray>

struct archive;

namespace kv {

class LibArchiveReader : public ArchiveSource {
public:
    static LibArchiveReader fromFile(const QString& path);
    static LibArchiveReader fromBytes(const QByteArray& bytes);

    Result<QList<ArchiveEntry>> entries() override;
    qint64 archiveSize() const override;
    Status readFiles(const Wanted& wanted, const Consume& consume, const Skipped& skipped) override;

private:
    LibArchiveReader() = default;
    // Opens a fresh reader; the caller frees it.
    Result<archive*> openReader();
    static const char* passphrase(archive* reader, void* self);

    QString m_path;
    QByteArray m_bytes;
    QByteArray m_password;  // kept for libarchive, which holds the pointer
    bool m_passwordCancelled = false;
};

}  // namespace kv
