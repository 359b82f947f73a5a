#pragma once
// The web addresses the user has kept elsewhere, offered in the hyperlink dialog: Internet
// shortcuts in a favorites folder (".url" files and freedesktop ".desktop" links), and the
// bookmarks of Chromium-family and Firefox profiles. Everything is read only; Firefox's database
// is read from a copy, as the browser keeps it locked.

#include <QList>
#include <QString>

namespace kv::editor {

struct FavoriteLink {
    QString title;
    QString url;
};

struct FavoriteGroup {
    QString name;  // the folder or the browser profile the links come from
    QList<FavoriteLink> links;
};

// The shortcuts of `folder` and its subfolders: a folder's files before its subfolders' files.
QList<FavoriteLink> readShortcutFolder(const QString& folder);
// The "URL" of an Internet shortcut or a ".desktop" file of type Link; empty when it has none.
QString shortcutAddress(const QString& path);
// Bookmarks of a Chromium "Bookmarks" file (JSON).
QList<FavoriteLink> readChromiumBookmarks(const QString& path);
// Bookmarks of a Firefox "places.sqlite", read from a private copy.
QList<FavoriteLink> readFirefoxBookmarks(const QString& path);

// The favorites folder: "HyperlinkForm"/"FavoritesDir" when set, else ~/Favorites.
QString favoritesFolder();
// Every source found on this machine, each a group; empty groups are left out.
QList<FavoriteGroup> findFavoriteGroups();

}  // namespace kv::editor
