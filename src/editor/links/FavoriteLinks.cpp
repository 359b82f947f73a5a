/*
 * Gathers web addresses kept outside the program into named groups for the hyperlink dialog.
 * Shortcut files are parsed line by line by iniValue, Chromium-family "Bookmarks" JSON is walked
 * recursively by collectChromium, and Firefox's places database is queried from a temporary copy
 * through SQLite. findFavoriteGroups runs each reader on the folders and profiles it finds under
 * the home directory and keeps only non-empty results, so a missing or unreadable source simply
 * adds nothing.
 */
#include "editor/links/FavoriteLinks.h"

#include "common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace kv::editor {
namespace {

// The value `key` of section `section` of an INI-like file; Qt's reader would treat the
// backslashes of such files as escapes.
QString iniValue(const QString& path, const QString& section, const QString& key) {
    // Files that cannot be opened, or that are over 1 MiB, give an empty value rather than being
    // read whole.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    // Lines before the first section header are never matched, since inSection starts false.
    bool inSection = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Every header line switches the state, so a section that appears twice is searched in
            // both places; section names compare case-insensitively.
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines with no '=' or starting with one; only the first '=' splits, so "URL
        // = a=b" gives "a=b", and the first matching key in the section wins.
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

void collectChromium(const QJsonObject& node, QList<FavoriteLink>& links) {
    // A "url" node is a leaf: it is added and anything under it is not visited; every other node
    // is walked as a folder, so links come out depth-first in file order and folders themselves
    // are never listed.
    if (node.value(QStringLiteral("type")).toString() == QLatin1String("url")) {
        links.append({node.value(QStringLiteral("name")).toString(), node.value(QStringLiteral("url")).toString()});
        return;
    }
    for (const QJsonValue child : node.value(QStringLiteral("children")).toArray())
        collectChromium(child.toObject(), links);
}

}  // namespace

QString shortcutAddress(const QString& path) {
    // The suffix is lowercased, so "Site.URL" is read like "site.url".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("url"))
        return iniValue(path, QStringLiteral("InternetShortcut"), QStringLiteral("URL"));
    // A ".desktop" file counts only when its Type value is exactly "Link"; other entry types give
    // an empty address.
    if (suffix == QLatin1String("desktop") &&
        iniValue(path, QStringLiteral("Desktop Entry"), QStringLiteral("Type")) == QLatin1String("Link"))
        return iniValue(path, QStringLiteral("Desktop Entry"), QStringLiteral("URL"));
    return {};
}

QList<FavoriteLink> readShortcutFolder(const QString& folder) {
    QList<FavoriteLink> links;
    const QDir dir(folder);
    // Files come sorted by name ignoring case; the title is the name without its last suffix, so
    // "News.daily.url" is listed as "News.daily", and a shortcut without an address is skipped.
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.url"), QStringLiteral("*.desktop")},
                                                   QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
        const QString url = shortcutAddress(file.filePath());
        if (!url.isEmpty())
            links.append({file.completeBaseName(), url});
    }
    // Symbolic links to folders are not followed, which keeps the recursion from looping through a
    // link back to an ancestor.
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        links += readShortcutFolder(sub.filePath());
    return links;
}

QList<FavoriteLink> readChromiumBookmarks(const QString& path) {
    QFile file(path);
    QList<FavoriteLink> links;
    if (!file.open(QIODevice::ReadOnly))
        return links;
    const QJsonObject roots =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("roots")).toObject();
    // QJsonObject keys come sorted, so the roots are read in alphabetical order of their names
    // rather than in the file's order.
    for (const QString& root : roots.keys())
        collectChromium(roots.value(root).toObject(), links);
    return links;
}

QList<FavoriteLink> readFirefoxBookmarks(const QString& path) {
    QList<FavoriteLink> links;
    // The copy lives in a temporary directory that is removed, together with the copied log, when
    // copyDir goes out of scope at any return.
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("places.sqlite"));
    if (!copyDir.isValid() || !QFile::copy(path, copy))
        return links;
    // While the browser runs, its latest bookmarks are still in the write-ahead log: it is copied
    // too, and the private copy opened for writing so that the log can be read into it.
    if (QFile::exists(path + QStringLiteral("-wal")))
        QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed before
    // returning.
    if (sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return links;
    }
    sqlite3_stmt* statement = nullptr;
    // Addresses starting with "place:" are left out; ordering by parent and position keeps each
    // folder's bookmarks together in their saved order.
    const char* sql =
        "SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk "
        "WHERE b.type = 1 AND p.url NOT LIKE 'place:%' ORDER BY b.parent, b.position";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto text = [statement](int column) {
                // sqlite3_column_text gives null for a NULL column, which becomes an empty
                // QString; the dialog then shows such a bookmark by its address.
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            };
            links.append({text(0), text(1)});
        }
    }
    // sqlite3_finalize accepts a null statement, so this also runs when preparing failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return links;
}

QString favoritesFolder() {
    const QString set = settings::ReadString(QStringLiteral("HyperlinkForm"), QStringLiteral("FavoritesDir"), {});
    // An empty setting, whether stored or absent, falls back to ~/Favorites.
    return set.isEmpty() ? QDir::home().filePath(QStringLiteral("Favorites")) : set;
}

QList<FavoriteGroup> findFavoriteGroups() {
    QList<FavoriteGroup> groups;
    // Groups with no links are dropped here, so callers never receive an empty group.
    const auto add = [&groups](const QString& name, QList<FavoriteLink> links) {
        if (!links.isEmpty())
            groups.append({name, std::move(links)});
    };
    const QString folder = favoritesFolder();
    add(QDir::toNativeSeparators(folder), readShortcutFolder(folder));
    const QDir config(QDir::home().filePath(QStringLiteral(".config")));
    // Groups come in a fixed order: the favorites folder, then chromium profiles, then
    // google-chrome profiles, then Firefox profiles, each set by folder name; a profile counts
    // only when it holds the expected file, and is named like "chromium — Default".
    for (const QString& browser : {QStringLiteral("chromium"), QStringLiteral("google-chrome")}) {
        const QDir root(config.filePath(browser));
        for (const QString& profile : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString file = root.filePath(profile + QStringLiteral("/Bookmarks"));
            if (QFileInfo::exists(file))
                add(browser + QStringLiteral(" \u2014 ") + profile, readChromiumBookmarks(file));
        }
    }
    const QDir firefox(QDir::home().filePath(QStringLiteral(".mozilla/firefox")));
    for (const QString& profile : firefox.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = firefox.filePath(profile + QStringLiteral("/places.sqlite"));
        if (QFileInfo::exists(file))
            add(QStringLiteral("Firefox \u2014 ") + profile, readFirefoxBookmarks(file));
    }
    return groups;
}

}  // namespace kv::editor
