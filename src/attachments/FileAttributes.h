#pragma once
// The platform's file properties mapped to the attribute word and day counts of ATTACH and back.
// On POSIX systems: read-only = no write permission for the owner, hidden = a name beginning
// with ".", directory from the entry's kind, archive for every file; system has no equivalent.

#include <QString>

class QFileInfo;

namespace kv {

quint32 ReadDiskAttributes(const QFileInfo& info);
// Applies what the platform can hold: read-only removes the write permissions, otherwise the
// owner may write. Hidden and system stay with the name and are not applied.
void ApplyDiskAttributes(const QString& path, quint32 attributes);

// The last-write time as a day count (local time); now when it cannot be read.
double ReadDiskModified(const QFileInfo& info);
// Sets the last-write time of a file or directory; false when the platform refused.
bool SetDiskModified(const QString& path, double dayCount);

// The same two on a file open for writing, without looking its path up again: the modification
// time and, when `applyAttributes`, the attributes. Falls back to the path where descriptors
// cannot carry them.
void ApplyDiskProperties(int descriptor, const QString& path, double dayCount, bool applyAttributes,
                         quint32 attributes);

}  // namespace kv
