/*
 * Shortens a path until the caller's `fits` test accepts it. A two-character drive prefix such as
 * "C:" is split off first. Then the leading folders are replaced one at a time by an ellipsis
 * folder, and then the drive is dropped. The file name after the last separator is always kept
 * whole.
 */
#include "store/PathLabel.h"

namespace kv {

QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits, QChar separator) {
    const QString ellipsisFolder = QStringLiteral("...") + separator;
    QString drive;
    QString rest = path;
    if (path.size() >= 2 && path[1] == u':') {
        drive = path.left(2);
        rest = path.mid(2);
    }
    const qsizetype lastSeparator = rest.lastIndexOf(separator);
    QString folders = rest.left(lastSeparator + 1);
    const QString fileName = rest.mid(lastSeparator + 1);

    // Stops as soon as the text fits, or once nothing but the file name is left, even if that
    // still does not fit.
    while (!fits(drive + folders + fileName) && (!drive.isEmpty() || !folders.isEmpty())) {
        // Only the ellipsis folder is left after the drive, as in "C:\...\". The drive goes next,
        // so the text reads "...\kb.kvr".
        if (folders == separator + ellipsisFolder) {
            drive.clear();
            folders = ellipsisFolder;
        } else if (!folders.isEmpty()) {
            if (folders == QString(separator)) {
                folders.clear();
                continue;
            }
            QString aside;
            if (folders.startsWith(separator)) {
                aside = separator;
                folders.remove(0, 1);
            }
            if (folders.startsWith(ellipsisFolder))
                folders.remove(0, ellipsisFolder.size());
            const qsizetype next = folders.indexOf(separator);
            if (next < 0) {
                folders.clear();
                continue;
            }
            // "\Users\someone\notes\" keeps its leading separator and becomes
            // "\...\someone\notes\"; a later pass drops the old ellipsis before cutting the next
            // folder.
            folders = aside + ellipsisFolder + folders.mid(next + 1);
        } else {
            drive.clear();
        }
    }
    return drive + folders + fileName;
}

}  // namespace kv
