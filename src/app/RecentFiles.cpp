/*
 * Stores the recent-file list as numbered values in the Recent section of the settings. add reads
 * the stored list, applies the added rule in memory and writes the result back.
 */
#include "app/RecentFiles.h"

#include "common/SettingsStore.h"

#include <QFileInfo>

namespace kv::recent {
namespace {
const QString section = QStringLiteral("Recent");

QString valueName(int position) {
    // Position 1 gives "01" and 20 gives "20", so names sort in list order.
    return QStringLiteral("%1").arg(position, 2, 10, QChar(u'0'));
}
}  // namespace

QStringList added(QStringList list, const QString& path) {
    // Trimming runs before duplicates are removed. With 20 entries that already include `path`,
    // the oldest goes, the copy goes and `path` is appended, leaving 19.
    while (list.size() >= maxEntries)
        list.removeFirst();
    list.removeIf([&](const QString& entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
    list.append(path);
    return list;
}

QStringList read() {
    QStringList list;
    for (int position = 1;; ++position) {
        const QString entry = settings::ReadString(section, valueName(position), {});
        if (entry.isEmpty())
            break;
        list.append(entry);
    }
    return list;
}

void write(const QStringList& list) {
    QList<QPair<QString, QString>> values;
    // All 20 names are always written, with empty strings past the end of the list, so older
    // entries at higher positions are blanked and read stops there.
    for (int position = 1; position <= maxEntries; ++position)
        values.append({valueName(position), position <= list.size() ? list[position - 1] : QString()});
    settings::WriteStrings(section, values);
}

void add(const QString& path) {
    if (!path.isEmpty())
        write(added(read(), path));
}

void clear() {
    settings::DeleteSection(section);
}

bool isAvailable(const QString& path) {
    // Paths starting with a backslash or "//" count as network paths and are offered without
    // looking at the file.
    return path.startsWith(u'\\') || path.startsWith(QStringLiteral("//")) || QFileInfo::exists(path);
}

}  // namespace kv::recent
