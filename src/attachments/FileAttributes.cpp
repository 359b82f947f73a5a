#include "attachments/FileAttributes.h"

#include "attachments/AttachTypes.h"
#include "store/DayCount.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace kv {

quint32 ReadDiskAttributes(const QFileInfo& info) {
    quint32 bits = info.isDir() ? attr::Directory : attr::Archive;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        bits |= attr::ReadOnly;
    if (info.fileName().startsWith(QLatin1Char('.')))
        bits |= attr::Hidden;
    return bits;
}

void ApplyDiskAttributes(const QString& path, quint32 attributes) {
    QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    if (attributes & attr::ReadOnly)
        permissions &=
            ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(path, permissions);
}

double ReadDiskModified(const QFileInfo& info) {
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? toDayCount(modified) : nowDayCount();
}

bool SetDiskModified(const QString& path, double dayCount) {
    // utimensat works for directories and read-only files alike, which QFile::setFileTime does not.
    const QDateTime time = fromDayCount(dayCount);
    if (!time.isValid())
        return false;
#ifdef Q_OS_UNIX
    const qint64 ms = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // access time unchanged
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
#else
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
#endif
}

}  // namespace kv
