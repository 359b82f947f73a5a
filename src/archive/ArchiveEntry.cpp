/*
 * Path arithmetic on archive entry names, with "/" between folders and a trailing "/" marking a
 * folder. folderRows builds one folder's listing in archive order. It uses a set of names already
 * listed, so each entry or implied folder appears once. Names that safeRelativePath rejects are
 * never split into folders; they are listed whole at the root.
 */
#include "archive/ArchiveEntry.h"

#include "archive/ArchivePaths.h"

#include <QSet>

namespace kv {

QString entryBaseName(const QString& name) {
    // An unsafe name is returned whole, so a viewer shows it exactly as stored.
    if (!safeRelativePath(name))
        return name;
    QString trimmed = name;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    // "a/b/c/" is chopped to "a/b/c" and gives "c"; a name without "/" gives lastIndexOf -1, so
    // mid(0) returns it whole.
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString entryFolder(const QString& name) {
    QString trimmed = name;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    // "a/b/c.txt" gives "a/b/"; "x" gives left(0), which is "" (the root).
    return trimmed.left(trimmed.lastIndexOf(u'/') + 1);
}

QString parentFolder(const QString& folder) {
    // The folder's own trailing "/" is dropped first: "a/b/" gives "a/", and "a/" gives "".
    return entryFolder(folder);
}

QList<ArchiveEntry> folderRows(const QList<ArchiveEntry>& all, const QString& folder) {
    QList<ArchiveEntry> rows;
    QSet<QString> seen;
    for (const ArchiveEntry& entry : all) {
        // A name that climbs out ("../x", "/etc/x") is no folder to step into: it is listed
        // whole at the root, where extraction will refuse it.
        if (!safeRelativePath(entry.name)) {
            if (folder.isEmpty())
                rows << entry;
            continue;
        }
        // Skips entries outside the folder and the folder's own entry, whose name equals `folder`.
        if (!entry.name.startsWith(folder) || entry.name.size() == folder.size())
            continue;
        const QString rest = entry.name.mid(folder.size());
        const qsizetype slash = rest.indexOf(u'/');
        // With folder "a/": "a/d.txt" (no slash) and "a/e/" (slash last) are direct rows.
        // "a/b/c.txt" implies the row "a/b/". Whichever of a stored "a/b/" and an implied one
        // comes first is listed, and the other is skipped as seen.
        if (slash < 0 || slash == rest.size() - 1) {
            if (!seen.contains(entry.name)) {
                seen.insert(entry.name);
                rows << entry;
            }
            continue;
        }
        const QString implied = folder + rest.left(slash + 1);
        if (seen.contains(implied))
            continue;
        seen.insert(implied);
        ArchiveEntry made;
        made.name = implied;
        made.folder = true;
        rows << made;
    }
    return rows;
}

bool isSelected(const QString& name, const QStringList& selected) {
    for (const QString& chosen : selected) {
        // A chosen folder "a/" selects "a/x" but not "ab/x"; a chosen "a" without "/" selects only
        // "a" itself.
        if (name == chosen || (chosen.endsWith(u'/') && name.startsWith(chosen)))
            return true;
    }
    return false;
}

}  // namespace kv
