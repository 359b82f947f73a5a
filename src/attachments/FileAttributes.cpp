/*
 * Translates between disk properties and the ATTACH attribute word and day counts. Reading maps
 * write permission, a leading dot and the entry kind to bits. Writing sets permissions and the
 * modification time, either through the path or, in ApplyDiskProperties, through an open
 * descriptor, with POSIX calls under Q_OS_UNIX and QFile otherwise.
 */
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
    // E.g. a read-only file ".profile" gives Archive | ReadOnly | Hidden = 0x23.
    quint32 bits = info.isDir() ? attr::Directory : attr::Archive;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        bits |= attr::ReadOnly;
    if (info.fileName().startsWith(QLatin1Char('.')))
        bits |= attr::Hidden;
    return bits;
}

void ApplyDiskAttributes(const QString& path, quint32 attributes) {
    QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    // Read-only clears all four write bits; otherwise only the owner and user write bits are
    // added, and group and others stay as they were.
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

#ifdef Q_OS_UNIX
namespace {
// Access time unchanged, modification time from the day count.
void modifiedTimes(const QDateTime& time, struct timespec times[2]) {
    const qint64 ms = time.toMSecsSinceEpoch();
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time unchanged, and tv_sec is then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    // Division truncates toward zero, so times before 1970 need a borrow: ms = -1500 gives -1 s
    // and -500,000,000 ns, normalized to -2 s and 500,000,000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
}
}  // namespace
#endif

bool SetDiskModified(const QString& path, double dayCount) {
    // utimensat works for directories and read-only files alike, which QFile::setFileTime does not.
    const QDateTime time = fromDayCount(dayCount);
    if (!time.isValid())
        return false;
#ifdef Q_OS_UNIX
    struct timespec times[2];
    modifiedTimes(time, times);
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
#else
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
#endif
}

}  // namespace kv

namespace kv {

void ApplyDiskProperties(int descriptor, const QString& path, double dayCount, bool applyAttributes,
                         quint32 attributes) {
#ifdef Q_OS_UNIX
    if (const QDateTime time = fromDayCount(dayCount); time.isValid()) {
        struct timespec times[2];
        modifiedTimes(time, times);
        futimens(descriptor, times);
    }
    if (!applyAttributes)
        return;
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return;
    // Drops the file-type bits of st_mode, so that the comparison below looks at permission bits
    // only.
    mode_t mode = info.st_mode & 07777;
    if (attributes & attr::ReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    // fchmod runs only when the mode would actually change.
    if (mode != (info.st_mode & 07777))
        fchmod(descriptor, mode);
#else
    (void)descriptor;
    SetDiskModified(path, dayCount);
    if (applyAttributes)
        ApplyDiskAttributes(path, attributes);
#endif
}

}  // namespace kv
