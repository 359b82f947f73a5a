// The web addresses kept in a favorites folder and in browser bookmarks.

#include "editor/links/FavoriteLinks.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kv::editor;

namespace {

// Makes the parent folders first, so a nested path such as "Sub/b.url" can be written straight
// into a fresh temporary folder.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    kv::test::writeAll(path, bytes);
}

// Turns each link into one "title=url" string, so a single comparison checks order, titles and
// addresses together; a link without a title gives "=url".
QStringList urls(const QList<FavoriteLink>& links) {
    QStringList all;
    for (const FavoriteLink& link : links)
        all << link.title + u'=' + link.url;
    return all;
}

}  // namespace

// The expected order puts a.url and c.desktop from the top folder before b.url from Sub.
// d.desktop, of Type=Application, and e.url, which has no URL key, give nothing.
TEST(FavoriteLinks, ShortcutsOfAFolderBeforeItsSubfolders) {
    kv::test::TempDir dir;
    write(dir.file(QStringLiteral("Sub/b.url")), "[InternetShortcut]\r\nURL=https://b.invalid/\r\n");
    // The URL key counts only in the InternetShortcut section, not in [Other], even when written
    // in lower case with spaces around '='. The backslash in the value is kept as it stands.
    write(dir.file(QStringLiteral("a.url")), "[Other]\nURL=wrong\n[InternetShortcut]\nurl = https://a.invalid/x\\y\n");
    write(dir.file(QStringLiteral("c.desktop")), "[Desktop Entry]\nType=Link\nURL=https://c.invalid/\n");
    write(dir.file(QStringLiteral("d.desktop")), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    write(dir.file(QStringLiteral("e.url")), "[InternetShortcut]\n");
    EXPECT_EQ(urls(readShortcutFolder(dir.path())),
              (QStringList{QStringLiteral("a=https://a.invalid/x\\y"), QStringLiteral("c=https://c.invalid/"),
                           QStringLiteral("b=https://b.invalid/")}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(readShortcutFolder(dir.file(QStringLiteral("missing"))).isEmpty());
}

// Bookmarks in nested folders come out in document order, One from the bar and then Two from
// inside F. Folders are not entries themselves, and the empty "other" root adds nothing.
TEST(FavoriteLinks, ChromiumBookmarksInEveryRoot) {
    kv::test::TempDir dir;
    write(dir.file(QStringLiteral("Bookmarks")), R"({"roots": {
        "bookmark_bar": {"type": "folder", "children": [
            {"type": "url", "name": "One", "url": "https://one.invalid/"},
            {"type": "folder", "name": "F", "children": [{"type": "url", "name": "Two", "url": "https://two.invalid/"}]}]},
        "other": {"type": "folder", "children": []}}})");
    EXPECT_EQ(urls(readChromiumBookmarks(dir.file(QStringLiteral("Bookmarks")))),
              (QStringList{QStringLiteral("One=https://one.invalid/"), QStringLiteral("Two=https://two.invalid/")}));
    // Text that does not parse as JSON gives an empty list.
    write(dir.file(QStringLiteral("Broken")), "{not json");
    EXPECT_TRUE(readChromiumBookmarks(dir.file(QStringLiteral("Broken"))).isEmpty());
}

TEST(FavoriteLinks, FirefoxBookmarksAlsoFromTheLogOfARunningBrowser) {
    kv::test::TempDir dir;
    const QString places = dir.file(QStringLiteral("places.sqlite"));
    // The browser keeps its database open in write-ahead mode: recent rows are only in the log.
    sqlite3* browser = nullptr;
    ASSERT_EQ(sqlite3_open(places.toUtf8().constData(), &browser), SQLITE_OK);
    // wal_autocheckpoint=0 stops SQLite from copying the log back into the main file, so the
    // inserted rows stay in the -wal file while the connection is open.
    const char* schema =
        "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
        "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,"
        " position INTEGER, title TEXT);"
        "INSERT INTO moz_places VALUES (1, 'https://one.invalid/'), (2, 'place:sort=8'), (3, 'https://two.invalid/');"
        "INSERT INTO moz_bookmarks VALUES (10, 2, NULL, 1, 0, 'Folder'), (11, 1, 1, 10, 0, 'One'),"
        " (12, 1, 2, 10, 1, 'Recent'), (13, 1, 3, 10, 2, NULL);";
    ASSERT_EQ(sqlite3_exec(browser, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    // The log file must exist here, or the first read below would not show that rows in the log
    // are read.
    ASSERT_TRUE(QFileInfo::exists(places + QStringLiteral("-wal")));
    // Folder row 10 (type 2) and row 12, whose place is a "place:" URL, are left out. Row 13's
    // NULL title gives an empty title.
    const QStringList expected{QStringLiteral("One=https://one.invalid/"), QStringLiteral("=https://two.invalid/")};
    EXPECT_EQ(urls(readFirefoxBookmarks(places)), expected);
    sqlite3_close(browser);
    // The same result once the writing connection is closed, so the read does not depend on the
    // log still being there.
    EXPECT_EQ(urls(readFirefoxBookmarks(places)), expected);
    // A file that is not a database and a path that does not exist both give an empty list.
    write(dir.file(QStringLiteral("other.sqlite")), "not a database");
    EXPECT_TRUE(readFirefoxBookmarks(dir.file(QStringLiteral("other.sqlite"))).isEmpty());
    EXPECT_TRUE(readFirefoxBookmarks(dir.file(QStringLiteral("missing.sqlite"))).isEmpty());
}
