// The web-site export: its files, the menu lines, pages with their links, attachments written
// once, the tree icons, cancel, and the walk over the selection.

#include "exchange/GifImage.h"
#include "exchange/HtmlSite.h"
#include "exchange/HtmlSiteTemplates.h"
#include "exchange/TreeScript.h"
#include "exchange/site/SiteFixture.h"
#include "store/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

using namespace kv;
using namespace kv::exchange;

namespace {

// Cancelled from the start.
class CancelledProgress : public Progress {
public:
    // Returning true on every query means an export driven by this progress sees a cancel at the
    // first point it checks, so the tests see what a cancelled export still leaves on disk.
    bool isCancelled() const override { return true; }
};

// Every export in this file targets site/Book.htm in the fixture's folder, so pages land in
// site/Book.files/. The title holds double quotes so that both its HTML escaping and its script
// escaping can be checked. Tests that do not test cancelling leave the progress at noProgress().
Result<SiteExportReport> exportSite(test::SiteFixture& f, const QList<qint64>& ids, Progress& progress = noProgress()) {
    HtmlSiteRequest request;
    request.targetPath = f.path(QStringLiteral("site/Book.htm"));
    request.title = QStringLiteral("My \"Book\"");
    request.exportList = ids;
    return exportHtmlSite(f.kb, request, progress);
}

// The menu is split on CR LF only and then filtered to the tree-building d.add( calls. A menu
// written with bare LF line ends would come back as one string, at most one line would match, and
// the list comparisons below would fail.
QStringList menuLines(const QString& menuPath) {
    const QString menu = QString::fromUtf8(test::fileBytes(menuPath));
    return menu.split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral("^d\\.add\\(")));
}

}  // namespace

TEST(HtmlSite, WholeTreeGivesTheSiteLayout) {
    test::SiteFixture f;
    auto report = exportSite(f, {RootNodeId});
    ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
    // Only document notes get pages, so exporting the root gives three: the hostile note, Deep and
    // Second. The two folders get none.
    EXPECT_EQ(report->pages, 3);
    // The PDF is linked from both the hostile note and Deep but is counted and copied once. The
    // BMP is attached but never linked, so it is not counted.
    EXPECT_EQ(report->attachments, 2);  // the PDF (linked twice) and the picture
    EXPECT_TRUE(report->failures.isEmpty());

    const QString files = f.path(QStringLiteral("site/Book.files/"));
    const QByteArray index = test::fileBytes(f.path(QStringLiteral("site/Book.htm")));
    // The double quotes of the title become &quot; inside the HTML title element.
    EXPECT_TRUE(index.contains("<title>My &quot;Book&quot;</title>\r\n"));
    EXPECT_TRUE(index.contains("  <frame name=\"menu\" scrolling=\"auto\" src=\"Book.files/menu.html\" />\r\n"));
    EXPECT_TRUE(index.contains("  <frame name=\"main\" scrolling=\"auto\" src=\"Book.files/main.html\" />\r\n"));
    EXPECT_TRUE(test::fileBytes(files + QStringLiteral("main.html")).contains("<body>\r\n<p> </p>\r\n</body>\r\n"));
    // dtree.js is the script returned by treeScript(), byte for byte. That script uses CR LF line
    // ends, so it can never hold two LF characters in a row.
    EXPECT_EQ(test::fileBytes(files + QStringLiteral("dtree.js")), treeScript());
    EXPECT_TRUE(treeScript().contains("\r\n") && !treeScript().contains("\n\n"));

    // The expected line takes the hostile title through scriptString itself, so it matches
    // whatever escaping the exporter applies to menu names.
    const QString hostileName = scriptString(test::kHostileTitle);
    // Line order is depth first in display order: Folder, its note, Inner, Deep, then Second. The
    // root is node 0 with parent -1 and base.gif as both icons. Folders get three empty fields and
    // folder.gif. Notes here get only their "<id>.html" page.
    EXPECT_EQ(
        menuLines(files + QStringLiteral("menu.html")),
        (QStringList{
            QStringLiteral("d.add(0,-1,\"My \\\"Book\\\"\",\"\",\"\",\"\",\"tree/base.gif\",\"tree/base.gif\");"),
            QStringLiteral("d.add(%1,0,\"Folder \\\"quoted\\\"\",\"\",\"\",\"\",\"tree/folder.gif\");").arg(f.folder),
            QStringLiteral("d.add(%1,%2,%3,\"%1.html\");").arg(f.hostile).arg(f.folder).arg(hostileName),
            QStringLiteral("d.add(%1,%2,\"Inner\",\"\",\"\",\"\",\"tree/folder.gif\");").arg(f.inner).arg(f.folder),
            QStringLiteral("d.add(%1,%2,\"Deep\",\"%1.html\");").arg(f.deep).arg(f.inner),
            QStringLiteral("d.add(%1,0,\"Second\",\"%1.html\");").arg(f.second),
        }));

    // The hostile note's page must show every kind of rewrite: the Node link with its anchor
    // becomes "<id>.html#part2", and the Attach link and picture point into attachments/. The
    // header and footer text are merged in, and the javascript link is gone.
    const QString page = QString::fromUtf8(test::fileBytes(files + QStringLiteral("%1.html").arg(f.hostile)));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"%1.html#part2\"").arg(f.second)));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"attachments/%1.pdf\"").arg(f.pdf)));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"attachments/%1.png\"").arg(f.png)));
    EXPECT_TRUE(page.contains(QStringLiteral("Head text")) && page.contains(QStringLiteral("Foot text")));
    EXPECT_FALSE(page.contains(QStringLiteral("javascript")));
    // The copied PDF must equal the fixture's bytes exactly. For the PNG, existence is enough
    // here.
    EXPECT_EQ(test::fileBytes(files + QStringLiteral("attachments/%1.pdf").arg(f.pdf)), f.pdfBytes);
    EXPECT_TRUE(QFileInfo::exists(files + QStringLiteral("attachments/%1.png").arg(f.png)));
    EXPECT_FALSE(QFileInfo::exists(files + QStringLiteral("attachments/%1.bmp").arg(f.bmp)));  // never named

    // The icons: 18 x 18 GIFs with a transparent background, in their fixed order.
    const QStringList names = {"base.gif",         "empty.gif", "folder.gif", "folderopen.gif",  "join.gif",
                               "joinbottom.gif",   "line.gif",  "minus.gif",  "minusbottom.gif", "nolines_minus.gif",
                               "nolines_plus.gif", "page.gif",  "plus.gif",   "plusbottom.gif"};
    // written collects the names in the order treeIcons() yields them, so the comparison below
    // checks the fixed order as well as the set. Each icon is read back from the tree/ folder.
    // Pixel (17, 0), the top-right corner, must be fully transparent.
    QStringList written;
    for (const auto& [name, gif] : treeIcons()) {
        written.append(name);
        const QImage icon(files + QStringLiteral("tree/") + name);
        ASSERT_FALSE(icon.isNull()) << qPrintable(name);
        EXPECT_EQ(icon.size(), QSize(18, 18));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(17, 0)), 0) << qPrintable(name);
    }
    EXPECT_EQ(written, names);
}

// A second export over the same target must leave an attachment file that is already there
// untouched, reporting 0 copied. It must still write all three pages again.
TEST(HtmlSite, ExportingAgainKeepsAttachmentsAndReplacesPages) {
    test::SiteFixture f;
    ASSERT_TRUE(exportSite(f, {RootNodeId}).ok());
    // The copied PDF is overwritten with different bytes, so any recopy by the second export would
    // be visible.
    const QString pdf = f.path(QStringLiteral("site/Book.files/attachments/%1.pdf").arg(f.pdf));
    {
        // The inner block closes the QFile, flushing "kept" to disk before the second export runs.
        QFile changed(pdf);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("kept");
    }
    auto again = exportSite(f, {RootNodeId});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->attachments, 0);
    EXPECT_EQ(test::fileBytes(pdf), QByteArray("kept"));
    EXPECT_EQ(again->pages, 3);
}

// exportWalk expands the selection into a list of nodes, visiting each at most once. Case 1: Deep
// lies under the selected folder, so it is visited once, in tree order. Case 2: two unrelated
// nodes keep the order of the selection. Case 3: the root brings in the whole tree in display
// order, so Second comes last although it was selected first. Case 4: the unknown id 9999 is
// skipped without failing the walk.
TEST(HtmlSite, SelectionWalksEachBranchOnce) {
    test::SiteFixture f;
    NodeStore store(f.kb);
    struct Case {
        QList<qint64> selected;
        QList<qint64> visited;
    };
    const Case cases[] = {
        {{f.folder, f.deep}, {f.folder, f.hostile, f.inner, f.deep}},  // a child of a selected folder: once
        {{f.second, f.hostile}, {f.second, f.hostile}},
        {{f.second, RootNodeId, f.deep}, {f.folder, f.hostile, f.inner, f.deep, f.second}},  // the root: all, once
        {{9999, f.inner}, {f.inner, f.deep}},                                                // a missing id is skipped
    };
    for (const Case& c : cases) {
        auto walk = exportWalk(store, c.selected, noProgress());
        ASSERT_TRUE(walk.ok());
        QList<qint64> ids;
        for (const ExportNode& node : *walk)
            ids.append(node.id);
        EXPECT_EQ(ids, c.visited) << c.selected.size();
    }
    // A selected top note gets the long menu line with its icon.
    ASSERT_TRUE(exportSite(f, {f.second}).ok());
    EXPECT_TRUE(
        menuLines(f.path(QStringLiteral("site/Book.files/menu.html")))
            .contains(QStringLiteral("d.add(%1,0,\"Second\",\"%1.html\",\"\",\"\",\"tree/page.gif\");").arg(f.second)));
}

// Both exports run with a progress that is already cancelled, and both still return ok with the
// cancelled flag set. A partial selection leaves neither menu.html nor dtree.js. A whole-tree
// export still writes the menu and the tree icons.
TEST(HtmlSite, CancelKeepsTheMenuOnlyForTheWholeTree) {
    test::SiteFixture f;
    CancelledProgress cancelled;
    auto part = exportSite(f, {f.folder}, cancelled);
    ASSERT_TRUE(part.ok());
    EXPECT_TRUE(part->cancelled);
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("site/Book.files/menu.html"))));
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("site/Book.files/dtree.js"))));
    auto whole = exportSite(f, {RootNodeId}, cancelled);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("site/Book.files/menu.html"))));
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("site/Book.files/tree/page.gif"))));
}

TEST(HtmlSite, NotesThatCannotBeReadAreCollectedNotFatal) {
    test::SiteFixture f;
    // The stored bytes are replaced with text that cannot be loaded as a note, so Deep becomes the
    // single failure with the reason NotLoaded.
    ASSERT_TRUE(editor::WriteNoteText(f.kb, f.deep, QByteArray("KVNT damaged")).ok());
    auto report = exportSite(f, {RootNodeId});
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report->failures.size(), 1);
    EXPECT_EQ(report->failures[0].nodeId, f.deep);
    EXPECT_EQ(report->failures[0].reason, PageFailure::NotLoaded);
    // Two pages remain, the hostile note and Second. Deep has no page file, but its menu line
    // stays, so the menu keeps all six lines.
    EXPECT_EQ(report->pages, 2);
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("site/Book.files/%1.html").arg(f.deep))));
    // Its menu line is still there.
    EXPECT_EQ(menuLines(f.path(QStringLiteral("site/Book.files/menu.html"))).size(), 6);
}

// scriptString wraps text in double quotes and backslash-escapes double quotes, apostrophes and
// backslashes. It writes CR and LF as \r and \n, and writes <, > and & as \x3C, \x3E and \x26.
// This means "</script>" and entity text reach the script only as escaped characters.
TEST(HtmlSite, ScriptStringsCannotLeaveTheScript) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "\"plain\""},
        {"a\"b'c\\d", "\"a\\\"b\\'c\\\\d\""},
        {"</script><b>", "\"\\x3C/script\\x3E\\x3Cb\\x3E\""},
        {"line\r\nbreak", "\"line\\r\\nbreak\""},
        {"a&amp;", "\"a\\x26amp;\""},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(scriptString(QString::fromUtf8(text)), QString::fromUtf8(literal)) << text;
    EXPECT_EQ(scriptString(QString(QChar(0x2028))), QStringLiteral("\"\\u2028\""));
}

// The image uses far fewer than GIF's 256 palette colours, so gifBytes can keep every pixel
// exactly. The round trip is compared per pixel on RGB only, masking off alpha with 0xffffff.
TEST(HtmlSite, GifKeepsEveryPixel) {
    QImage image(18, 18, QImage::Format_RGB32);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            image.setPixel(x, y, qRgb((x % 6) * 50, (y % 5) * 60, ((x + y) % 3) * 120));  // 90 colours
    const QImage back = QImage::fromData(gifBytes(image), "GIF");
    ASSERT_FALSE(back.isNull());
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(back.pixel(x, y) & 0xffffff, image.pixel(x, y) & 0xffffff) << x << "," << y;
}
