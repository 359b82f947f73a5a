// The PDF viewer on documents written here with QPdfWriter, the rules of what a web page may
// reach, and the office conversion where LibreOffice is installed.

#include "ViewerFixture.h"
#include "viewers/DocumentViewers.h"
#include "viewers/OfficeConversion.h"
#include "viewers/PdfViewer.h"
#include "viewers/WebAccess.h"
#include "viewers/WebViewer.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Writes a PDF into memory with one "Page marker N" line per page, counted from 1. The second
// page, index 1, also carries the search text.
QByteArray pdfWithPages(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    for (int page = 0; page < pages; ++page) {
        // The writer already holds the first page, so a new page starts only before each page
        // after it.
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("Page marker %1").arg(page + 1));
        if (page == 1)
            painter.drawText(QPointF(200, 1200), QStringLiteral("needle in a haystack"));
    }
    // The PDF is complete in the buffer only once the painter has ended.
    painter.end();
    return bytes;
}

class DocumentViewerTest : public test::ViewerFixture {
protected:
    void SetUp() override {
        registerDocumentViewers();
        ViewerFixture::SetUp();
    }
};

}  // namespace

TEST_F(DocumentViewerTest, PdfPagesNavigateAndSearch) {
    EXPECT_TRUE(window->HasBuiltInViewer(QStringLiteral("REPORT.PDF")));
    const QByteArray bytes = pdfWithPages(3);
    auto* viewer = qobject_cast<PdfViewer*>(
        window->OpenInViewer(std::nullopt, QStringLiteral("three.pdf"), writeFile(QStringLiteral("three.pdf"), bytes)));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->loaded());
    EXPECT_EQ(viewer->pdf()->pageCount(), 3);
    EXPECT_EQ(viewer->statusPageText(), QStringLiteral("Page: 1 / 3"));
    EXPECT_FALSE(action(viewer, "ActionFirstPage")->isEnabled());
    EXPECT_TRUE(action(viewer, "ActionNextPage")->isEnabled());
    action(viewer, "ActionLastPage")->trigger();
    // currentPage counts from 0, so the last of three pages is 2, while the status text counts
    // from 1.
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_FALSE(action(viewer, "ActionNextPage")->isEnabled());
    EXPECT_TRUE(action(viewer, "ActionPriorPage")->isEnabled());

    // A hit goes to its page; the same text again goes on; a failed search starts anew.
    EXPECT_TRUE(viewer->find(QStringLiteral("needle")));
    // The needle text is written only on index 1.
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_TRUE(viewer->find(QStringLiteral("marker")));
    const int first = viewer->currentPage();
    EXPECT_TRUE(viewer->find(QStringLiteral("marker")));
    // "marker" is on every page, so searching the same text again moves to the next hit and wraps
    // around; from page 2, it goes to page 0.
    EXPECT_EQ(viewer->currentPage(), (first + 1) % 3);
    EXPECT_FALSE(viewer->find(QStringLiteral("absent words")));

    // Export writes the stored bytes.
    const QString exported = dir.file(QStringLiteral("copy.pdf"));
    // Export must give back exactly the stored bytes.
    ASSERT_TRUE(viewer->exportTo(exported));
    EXPECT_EQ(test::readAll(exported), bytes);
}

TEST_F(DocumentViewerTest, DamagedPdfShowsAMessageInItsTab) {
    QByteArray damaged = pdfWithPages(1);
    // The file is cut to a third and its header signature is overwritten.
    damaged.truncate(damaged.size() / 3);
    damaged.replace(0, 4, "XXXX");
    Viewer* viewer =
        window->OpenInViewer(std::nullopt, QStringLiteral("bad.pdf"), writeFile(QStringLiteral("bad.pdf"), damaged));
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(viewer->loaded());
    auto* message = viewer->findChild<QLabel*>(QStringLiteral("LoadError"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("The PDF document is damaged or cannot be read."));
}

TEST_F(DocumentViewerTest, WebPageLoadsFromAPrivateCopy) {
    const QByteArray page =
        "<html><body><p>Local page</p>"
        "<img src=\"https://tracker.invalid/pixel.gif\"></body></html>";
    auto* viewer = qobject_cast<WebViewer*>(
        window->OpenInViewer(attach(QStringLiteral("page.html"), page), QStringLiteral("page.html"), {}));
    ASSERT_TRUE(viewer);
    // The offscreen platform has no graphics for the page itself (the engine says so): what is
    // checked is the private copy it loads, and that the copy goes with the tab.
    QSignalSpy loaded(viewer->view(), &QWebEngineView::loadFinished);
    // Waits up to 30 seconds, and only when no finished load has been caught yet.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(30000));
    const QString copy = viewer->view()->url().toLocalFile();
    EXPECT_EQ(test::readAll(copy), page);
    // The page is loaded from a private copy outside the test folder.
    EXPECT_NE(QFileInfo(copy).absolutePath(), dir.path());
    window->closeViewer(viewer);
    // Runs the pending deferred deletions, so the closed tab is destroyed and its copy removed
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(WebAccess, PagesReachOnlyThemselvesUnlessAllowed) {
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/tmp/copy/page.html"));
    const struct {
        const char* url;
        bool allowed;
        bool allowedWithNetwork;
    } requests[] = {
        {"https://tracker.example/pixel.gif", false, true}, {"http://example.com/", false, true},
        {"wss://example.com/socket", false, true},          {"file:///tmp/copy/page.html", true, true},
        {"file:///tmp/copy/page.html#part", true, true},    {"file:///etc/passwd", false, false},
        {"data:image/png;base64,AAAA", true, true},         {"ftp://example.com/x", false, true},
    };
    for (const auto& r : requests) {
        const QUrl url(QString::fromLatin1(r.url));
        EXPECT_EQ(webRequestAllowed(url, page, false), r.allowed) << r.url;
        EXPECT_EQ(webRequestAllowed(url, page, true), r.allowedWithNetwork) << r.url;
    }
    const QUrl web(QStringLiteral("https://example.com/"));
    EXPECT_EQ(webNavigation(web, page, true, false), WebNavigation::OpenInBrowser);
    EXPECT_EQ(webNavigation(QUrl(QStringLiteral("mailto:a@b.c")), page, true, false), WebNavigation::OpenInBrowser);
    // With the third argument false, a web link is refused instead of being opened in the browser.
    EXPECT_EQ(webNavigation(web, page, false, false), WebNavigation::Refuse);  // a script or redirect
    EXPECT_EQ(webNavigation(page, page, false, false), WebNavigation::Load);
    // Another local file is refused even when the third argument is true.
    EXPECT_EQ(webNavigation(QUrl::fromLocalFile(QStringLiteral("/home/x/other.html")), page, true, false),
              WebNavigation::Refuse);
}

TEST(OfficeConversion, WordDocumentBecomesPdfWhereLibreOfficeIsInstalled) {
    // The viewer kinds report Word as present exactly when the Writer module is present.
    EXPECT_EQ(ViewerKinds::instance().componentPresent(ViewerKind::Word), officeModulePresent(QStringLiteral("sw")));
    if (!officeModulePresent(QStringLiteral("sw"))) {
        EXPECT_FALSE(convertOfficeToPdf("x", QStringLiteral("a.docx")));
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    }
    // An HTML file converts as a writer document; the PDF has its text.
    Result<QByteArray> pdf =
        convertOfficeToPdf("<html><body><p>Office text</p></body></html>", QStringLiteral("a.html"));
    ASSERT_TRUE(pdf) << qPrintable(pdf.error().message);
    EXPECT_TRUE(pdf->startsWith("%PDF"));
    OfficeConversionOptions cancelled;
    // A cancel callback that answers true stops the conversion with the Cancelled code.
    cancelled.cancelled = [] { return true; };
    Result<QByteArray> stopped = convertOfficeToPdf("<html><body>x</body></html>", QStringLiteral("b.html"), cancelled);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, Cancelled);
}
