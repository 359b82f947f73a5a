// The web addresses kept in a favorites folder and in browser bookmarks.

#include "editor/links/FavoriteLinks.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    kv::test::writeAll(path, bytes);
}

QStringList urls(const QList<FavoriteLink>& links) {
    QStringList all;
    for (const FavoriteLink& link : links)
        all << link.title + u'=' + link.url;
    return all;
}

}  // namespace

TEST(FavoriteLinks, ShortcutsOfAFolderBeforeItsSubfolders) {
    kv::test::TempDir dir;
    write(dir.file(QStringLiteral("Sub/b.url")), "[InternetShortcut]\r\nURL=https://b.invalid/\r\n");
    write(dir.file(QStringLiteral("a.url")), "[Other]\nURL=wrong\n[InternetShortcut]\nurl = https://a.invalid/x\\y\n");
    write(dir.file(QStringLiteral("c.desktop")), "[Desktop Entry]\nType=Link\nURL=https://c.invalid/\n");
    write(dir.file(QStringLiteral("d.desktop")), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    write(dir.file(QStringLiteral("e.url")), "[InternetShortcut]\n");
    EXPECT_EQ(urls(readShortcutFolder(dir.path())),
              (QStringList{QStringLiteral("a=https://a.invalid/x\\y"), QStringLiteral("c=https://c.invalid/"),
                           QStringLiteral("b=https://b.invalid/")}));
    EXPECT_TRUE(readShortcutFolder(dir.file(QStringLiteral("missing"))).isEmpty());
}

TEST(FavoriteLinks, ChromiumBookmarksInEveryRoot) {
    kv::test::TempDir dir;
    write(dir.file(QStringLiteral("Bookmarks")), R"({"roots": {
        "bookmark_bar": {"type": "folder", "children": [
            {"type": "url", "name": "One", "url": "https://one.invalid/"},
            {"type": "folder", "name": "F", "children": [{"type": "url", "name": "Two", "url": "https://two.invalid/"}]}]},
        "other": {"type": "folder", "children": []}}})");
    EXPECT_EQ(urls(readChromiumBookmarks(dir.file(QStringLiteral("Bookmarks")))),
              (QStringList{QStringLiteral("One=https://one.invalid/"), QStringLiteral("Two=https://two.invalid/")}));
    write(dir.file(QStringLiteral("Broken")), "{not json");
    EXPECT_TRUE(readChromiumBookmarks(dir.file(QStringLiteral("Broken"))).isEmpty());
}
