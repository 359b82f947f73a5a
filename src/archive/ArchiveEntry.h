#pragma once
// One entry of an archive as the archive viewers list it, and the folder arithmetic on entry
// names. Names are full paths inside the archive with "/" between folders; a folder's name ends
// in "/". The current folder of a viewer is "" for the root or such a folder name.

#include <QDateTime>
#include <QList>
#include <QString>

namespace kv {

struct ArchiveEntry {
    QString name;
    bool folder = false;
    bool symlink = false;
    bool hardlink = false;
    QString linkTarget;  // for links whose target the header carries
    QDateTime modified;
    qint64 size = 0;         // unpacked
    qint64 packedSize = -1;  // -1 when the format does not tell
    quint32 crc = 0;
    bool encrypted = false;
    QString comment;
    qint64 index = -1;  // position in the archive
};

// The last part of a name, without the folder path and without a folder's trailing "/"; an
// unsafe name (see safeRelativePath) whole.
QString entryBaseName(const QString& name);
// The folder that holds a name ("" at the root).
QString entryFolder(const QString& name);
// The folder one level up from a folder ("" stays "").
QString parentFolder(const QString& folder);
// The rows of one folder in archive order: entries that lie directly in it, and folders that
// exist only as the path of deeper entries (archives need not store their folders). Entries
// with unsafe names are rows of the root.
QList<ArchiveEntry> folderRows(const QList<ArchiveEntry>& all, const QString& folder);
// Whether a name is a selected entry or lies below a selected folder.
bool isSelected(const QString& name, const QStringList& selected);

}  // namespace kv
