// The exported site in a real browser (Chromium, headless; skipped when it is not installed):
// the tree menu is built by our script with its icons, every entry and link leads to a file of
// the site, and the hostile title stays text.

#include "exchange/HtmlSite.h"
#include "exchange/site/SiteFixture.h"
#include "store/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

using namespace kv;
using namespace kv::exchange;

namespace {

QString browser() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
        if (QString path = QStandardPaths::findExecutable(QString::fromLatin1(name)); !path.isEmpty())
            return path;
    return {};
}

// The page's DOM after its scripts ran.
QString renderedDom(const QString& program, const QString& file, const QString& profile) {
    QProcess chromium;
    chromium.start(program, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + profile,
                             QStringLiteral("--dump-dom"), QUrl::fromLocalFile(file).toString()});
    if (!chromium.waitForFinished(60000)) {
        chromium.kill();
        chromium.waitForFinished();
        return {};
    }
    return QString::fromUtf8(chromium.readAllStandardOutput());
}

QStringList attributeValues(const QString& dom, const QString& attribute) {
    QStringList values;
    const QRegularExpression pattern(attribute + QStringLiteral("=\"([^\"]*)\""));
    for (auto it = pattern.globalMatch(dom); it.hasNext();)
        values.append(it.next().captured(1));
    return values;
}

}  // namespace

TEST(SiteInBrowser, MenuAndLinksWork) {
    const QString program = browser();
    if (program.isEmpty())
        GTEST_SKIP() << "Chromium is not installed";
    test::SiteFixture f;
    HtmlSiteRequest request;
    request.targetPath = f.path(QStringLiteral("site/index.html"));
    request.title = test::kHostileTitle;
    request.exportList = {RootNodeId};
    ASSERT_TRUE(exportHtmlSite(f.kb, request, noProgress()).ok());
    const QDir files(f.path(QStringLiteral("site/index.files")));

    const QString menu =
        renderedDom(program, files.filePath(QStringLiteral("menu.html")), f.path(QStringLiteral("profile")));
    ASSERT_TRUE(menu.contains(QStringLiteral("dTreeNode"))) << "the script built no tree:\n" << qPrintable(menu);
    // Every note is an entry that opens its page in the right frame, and the page is there.
    QStringList pages;
    const QRegularExpression entry(
        QStringLiteral("<a id=\"d-a-\\d+\" class=\"node\" href=\"([^\"]+)\" target=\"main\""));
    for (auto it = entry.globalMatch(menu); it.hasNext();)
        pages.append(it.next().captured(1));
    EXPECT_EQ(pages, (QStringList{QStringLiteral("%1.html").arg(f.hostile), QStringLiteral("%1.html").arg(f.deep),
                                  QStringLiteral("%1.html").arg(f.second)}));
    for (const QString& page : pages)
        EXPECT_TRUE(QFileInfo::exists(files.filePath(page))) << qPrintable(page);
    // The icons shown are files of the site.
    const QStringList icons = attributeValues(menu, QStringLiteral("src")).filter(QStringLiteral(".gif"));
    EXPECT_TRUE(icons.contains(QStringLiteral("tree/base.gif")) && icons.contains(QStringLiteral("tree/plus.gif")) &&
                icons.contains(QStringLiteral("tree/page.gif")));
    for (const QString& icon : icons)
        EXPECT_TRUE(QFileInfo::exists(files.filePath(icon))) << qPrintable(icon);
    // The hostile title is shown as text: no script of its own came into the page.
    EXPECT_TRUE(menu.contains(QStringLiteral("&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_EQ(menu.count(QStringLiteral("<script")), 2);

    // In a note's page, links to notes and attachments lead to files of the site.
    const QString page = renderedDom(program, files.filePath(QStringLiteral("%1.html").arg(f.hostile)),
                                     f.path(QStringLiteral("profile")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>")));
    const QStringList links = attributeValues(page, QStringLiteral("href"));
    EXPECT_TRUE(links.contains(QStringLiteral("%1.html#part2").arg(f.second)));
    EXPECT_TRUE(links.contains(QStringLiteral("attachments/%1.pdf").arg(f.pdf)));
    for (const QString& link : links) {
        if (!link.startsWith(QLatin1String("https:"))) {
            EXPECT_TRUE(QFileInfo::exists(files.filePath(link.section(u'#', 0, 0)))) << qPrintable(link);
        }
    }
    for (const QString& picture : attributeValues(page, QStringLiteral("src")))
        EXPECT_TRUE(QFileInfo::exists(files.filePath(picture))) << qPrintable(picture);
}
