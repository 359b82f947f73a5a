// The PDF viewer's own page view on documents written here: search hits marked on the page,
// pages turned for display only, two pages a row, page pictures, text selected and copied, and
// the document's properties.

#include "ViewerFixture.h"
#include "viewers/DocumentViewers.h"
#include "viewers/PdfPageView.h"
#include "viewers/PdfPropertiesDialog.h"
#include "viewers/PdfThumbnails.h"
#include "viewers/PdfViewer.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Each page has a marker line and a black square in its top left quarter; `needles` says how
// many times "needle" is written on each page.
QByteArray pdfWithNeedles(const QList<int>& needles) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // With no margins, the painter's viewport covers the whole page, so the square sits in the
    // page's own corner.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    const QRect page = painter.viewport();
    for (int index = 0; index < needles.size(); ++index) {
        if (index > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, page.width() / 4, page.height() / 4), Qt::black);
        painter.drawText(QPointF(page.width() / 2, 600), QStringLiteral("Page marker %1").arg(index + 1));
        for (int k = 0; k < needles.at(index); ++k)
            painter.drawText(QPointF(page.width() / 2, 3000 + 800 * k), QStringLiteral("a needle here"));
    }
    painter.end();
    return bytes;
}

// A one-page PDF whose information dictionary has every field.
QByteArray pdfWithProperties() {
    // A hand-built PDF whose objects are numbered from 1 in list order; the trailer points its
    // /Info at object 4.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Title (Annual report) /Author (Ann Author) /Subject (The numbers) /Keywords (money, year) "
        "/Producer (Test producer) /Creator (Test creator) /CreationDate (D:20240102030405Z) "
        "/ModDate (D:20240203040506Z) >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int k = 0; k < objects.size(); ++k) {
        // Records each object's byte offset before it is appended, for the cross-reference table.
        // After the 9-byte header line, the first offset is 9.
        offsets << pdf.size();
        pdf += QByteArray::number(k + 1) + " 0 obj\n" + objects.at(k) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // There is one more entry than there are objects, because entry 0 is the free-list head.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Pixels of the marking colours (yellow and orange, translucent over white or black).
int markedPixels(const QImage& image) {
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pure yellow (255, 255, 0) passes this test. White fails because its blue is not
            // below half its red, and black fails on red.
            if (c.red() > 120 && c.green() > 60 && c.blue() < c.red() / 2)
                ++marked;
        }
    }
    return marked;
}

// The quarter of the image where its dark pixels lie: 0 top left, 1 top right, 2 bottom left,
// 3 bottom right.
int darkQuarter(const QImage& image) {
    double sumX = 0;
    double sumY = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Only mostly opaque pixels with a gray level under 60 count as dark.
            if (qAlpha(pixel) > 128 && qGray(pixel) < 60) {
                sumX += x;
                sumY += y;
                ++dark;
            }
        }
    }
    // Without dark pixels there is no quarter to report, so the result is -1.
    if (dark == 0)
        return -1;
    // The quarter follows the centroid of the dark pixels. A centroid in the right half and the
    // bottom half gives 1 + 2 = 3.
    return (sumX / dark > image.width() / 2.0 ? 1 : 0) + (sumY / dark > image.height() / 2.0 ? 2 : 0);
}

class PdfViewerTest : public test::ViewerFixture {
protected:
    void SetUp() override {
        registerDocumentViewers();
        ViewerFixture::SetUp();
        // A shown window of fixed size gives the viewport real dimensions for layout and screen
        // grabs.
        window->resize(1000, 800);
        window->show();
    }
    PdfViewer* open(const QByteArray& bytes, const QString& name = QStringLiteral("doc.pdf")) {
        auto* viewer = qobject_cast<PdfViewer*>(window->OpenInViewer(std::nullopt, name, writeFile(name, bytes)));
        // Pending layout and painting run before the test looks at the view.
        QCoreApplication::processEvents();
        return viewer;
    }
};

}  // namespace

TEST_F(PdfViewerTest, SearchCountsItsHitsAndMarksThemOnThePage) {
    PdfViewer* viewer = open(pdfWithNeedles({0, 2, 1}));
    ASSERT_TRUE(viewer && viewer->loaded());
    EXPECT_EQ(markedPixels(viewer->view()->viewport()->grab().toImage()), 0);

    EXPECT_TRUE(viewer->find(QStringLiteral("needle")));
    // The needle counts are 0 + 2 + 1 = 3 hits, and the first hit is on page index 1.
    EXPECT_EQ(viewer->hitCount(), 3);
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_GT(markedPixels(viewer->view()->viewport()->grab().toImage()), 50);
    // The same text goes on, and round; backwards goes back.
    const struct {
        bool forward;
        int hit;
        int page;
    } steps[] = {{true, 1, 1}, {true, 2, 2}, {true, 0, 1}, {false, 2, 2}};
    for (const auto& step : steps) {
        EXPECT_TRUE(viewer->find(QStringLiteral("needle"), false, step.forward));
        EXPECT_EQ(viewer->currentHit(), step.hit);
        EXPECT_EQ(viewer->currentPage(), step.page);
    }
    // Case and whole words narrow the search; a failed search leaves nothing marked.
    EXPECT_TRUE(viewer->find(QStringLiteral("NEEDLE")));
    // Searching is case-insensitive by default; a true second argument makes it match case, which
    // "NEEDLE" then fails.
    EXPECT_FALSE(viewer->find(QStringLiteral("NEEDLE"), true));
    // The fourth argument limits the search to whole words, so "needl" finds nothing.
    EXPECT_FALSE(viewer->find(QStringLiteral("needl"), false, true, true));
    EXPECT_EQ(markedPixels(viewer->view()->viewport()->grab().toImage()), 0);
    // A whole-word search for "Marker" that ignores case finds the one marker line on each page, 3
    // in all.
    EXPECT_TRUE(viewer->find(QStringLiteral("Marker"), false, true, true));
    EXPECT_EQ(viewer->hitCount(), 3);
}

TEST_F(PdfViewerTest, TurningPagesChangesTheShownPagesOnlyUpToPageHundred) {
    QList<int> pages(150, 0);
    const QByteArray bytes = pdfWithNeedles(pages);
    PdfViewer* viewer = open(bytes);
    ASSERT_TRUE(viewer && viewer->loaded());
    PdfPageView* view = viewer->view();
    const QSizeF upright = view->shownPageSize(0);
    ASSERT_GT(upright.height(), upright.width());
    // Unturned, at scale 0.2, the square shows in the top-left quarter.
    EXPECT_EQ(darkQuarter(view->renderPage(0, 0.2)), 0);

    // Where the square in the top left corner goes after each sequence of commands.
    const struct {
        QList<const char*> commands;
        int rotation;
        int quarter;
    } cases[] = {
        {{"ActionTurnRight"}, 90, 1},
        {{"ActionTurnRight"}, 180, 3},
        {{"ActionTurnLeft", "ActionTurnLeft", "ActionTurnLeft"}, 270, 2},
        {{"ActionTurnRight"}, 0, 0},
    };
    for (const auto& c : cases) {
        for (const char* command : c.commands)
            action(viewer, command)->trigger();
        EXPECT_EQ(view->rotation(0), c.rotation);
        // Turning applies to pages 0 to 99 only; page 100 keeps its own orientation.
        EXPECT_EQ(view->rotation(99), c.rotation);
        EXPECT_EQ(view->rotation(100), 0);
        // At 90 and 270 degrees, the width and height of the shown page are swapped.
        EXPECT_EQ(view->shownPageSize(0), c.rotation % 180 ? upright.transposed() : upright);
        EXPECT_EQ(darkQuarter(view->renderPage(0, 0.2)), c.quarter) << c.rotation;
        EXPECT_EQ(darkQuarter(viewer->thumbnails()->thumbnail(0)), c.quarter) << c.rotation;
        EXPECT_EQ(darkQuarter(view->renderPage(100, 0.2)), 0);
    }
    action(viewer, "ActionTurnRight")->trigger();
    const QString exported = dir.file(QStringLiteral("copy.pdf"));
    // A turned page still exports the original bytes, because turning changes only the display.
    ASSERT_TRUE(viewer->exportTo(exported));
    EXPECT_EQ(test::readAll(exported), bytes);
}

TEST_F(PdfViewerTest, OpensFittedWithThumbnailsAndLaysOutTwoPagesARow) {
    PdfViewer* single = open(pdfWithNeedles({0}), QStringLiteral("one.pdf"));
    ASSERT_TRUE(single && single->loaded());
    // With a single page, every page-navigation action is disabled.
    for (const char* name : {"ActionFirstPage", "ActionPriorPage", "ActionNextPage", "ActionLastPage"})
        EXPECT_FALSE(action(single, name)->isEnabled()) << name;

    PdfViewer* viewer = open(pdfWithNeedles({0, 0, 0}));
    ASSERT_TRUE(viewer && viewer->loaded());
    PdfPageView* view = viewer->view();
    EXPECT_EQ(view->fit(), PdfPageView::Fit::Width);
    EXPECT_TRUE(action(viewer, "ActionThumbnails")->isChecked());
    EXPECT_TRUE(viewer->thumbnails()->isVisible());
    EXPECT_EQ(viewer->thumbnails()->count(), 3);
    EXPECT_TRUE(viewer->statusZoomText().startsWith(QStringLiteral("Zoom: ")));
    action(viewer, "ActionZoom100")->trigger();
    EXPECT_EQ(viewer->statusZoomText(), QStringLiteral("Zoom: 100%"));
    // A page picture chosen goes to its page.
    viewer->thumbnails()->setCurrentRow(2);
    // Choosing a thumbnail moves to its page; the status text counts from 1.
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(viewer->statusPageText(), QStringLiteral("Page: 3 / 3"));

    action(viewer, "ActionTwoPages")->setChecked(true);
    // In two-page layout, pages 0 and 1 share a row and page 2 starts below them.
    EXPECT_EQ(view->pageRect(1).top(), view->pageRect(0).top());
    EXPECT_GT(view->pageRect(1).left(), view->pageRect(0).right());
    EXPECT_GT(view->pageRect(2).top(), view->pageRect(0).bottom());
    action(viewer, "ActionTwoPages")->setChecked(false);
    EXPECT_GT(view->pageRect(1).top(), view->pageRect(0).bottom());
    // Full page fits a whole page in the window.
    action(viewer, "ActionFullPage")->trigger();
    EXPECT_LE(view->pageRect(0).height(), view->viewport()->height());
    action(viewer, "ActionThumbnails")->setChecked(false);
    EXPECT_FALSE(viewer->thumbnails()->isVisible());
}

TEST_F(PdfViewerTest, SelectedTextIsCopied) {
    PdfViewer* viewer = open(pdfWithNeedles({1, 0}));
    ASSERT_TRUE(viewer && viewer->loaded());
    PdfPageView* view = viewer->view();
    QAction* copy = action(viewer, "ActionCopy");
    EXPECT_FALSE(copy->isEnabled());

    // A drag over the marker line of the first page, in selection mode.
    action(viewer, "ActionSelect")->setChecked(true);
    ASSERT_TRUE(view->selectionMode());
    view->goToPage(0);
    const QString pageText = viewer->pdf()->getAllText(0).text();
    // A selection of 13 characters, the length of "Page marker 1", starting where that text is
    // found; its bounding box is in page units.
    const QRectF marker = viewer->pdf()
                              ->getSelectionAtIndex(0, int(pageText.indexOf(QStringLiteral("Page marker 1"))), 13)
                              .boundingRectangle();
    ASSERT_FALSE(marker.isEmpty());
    // Converts page units into view pixels.
    const double scale = view->pageRect(0).width() / view->shownPageSize(0).width();
    // The page's corner in viewport coordinates is its layout position minus the scroll offsets.
    const QPointF origin =
        view->pageRect(0).topLeft() - QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    // The drag is inset by one unit at each end so both points stay on the marker line.
    const QPointF from = origin + QPointF(marker.left() + 1, marker.center().y()) * scale;
    const QPointF to = origin + QPointF(marker.right() - 1, marker.center().y()) * scale;
    QMouseEvent press(QEvent::MouseButtonPress, from, view->viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    // A move with the left button held continues the drag that the press started.
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    EXPECT_TRUE(view->selectedText().contains(QStringLiteral("Page marker 1")));
    // The needle line lies below the marker line, outside the dragged span.
    EXPECT_FALSE(view->selectedText().contains(QStringLiteral("needle")));
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->selectedText());

    // Leaving selection mode drops the selection.
    action(viewer, "ActionSelect")->setChecked(false);
    EXPECT_TRUE(view->selectedText().isEmpty());
    EXPECT_FALSE(copy->isEnabled());
}

TEST_F(PdfViewerTest, PropertiesShowTheDocumentsInformation) {
    PdfViewer* viewer = open(pdfWithProperties());
    ASSERT_TRUE(viewer && viewer->loaded());
    const auto properties = pdfProperties(*viewer->pdf());
    const auto date = [](int y, int mo, int d, int h, int mi, int s) {
        // The expected dates are the UTC values converted to local time and shown in the locale's
        // short format, so the check holds in any time zone.
        return QLocale().toString(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toLocalTime(),
                                  QLocale::ShortFormat);
    };
    const QList<std::pair<QString, QString>> expected = {
        {"Title:", "Annual report"},
        {"Author:", "Ann Author"},
        {"Subject:", "The numbers"},
        {"Keywords:", "money, year"},
        {"Producer:", "Test producer"},
        {"Creator:", "Test creator"},
        {"Created:", date(2024, 1, 2, 3, 4, 5)},
        {"Modified:", date(2024, 2, 3, 4, 5, 6)},
        {"Pages:", "1"},
    };
    EXPECT_EQ(properties, expected);
    // A document without them shows the captions with empty values.
    PdfViewer* plain = open(pdfWithNeedles({0, 0}), QStringLiteral("plain.pdf"));
    ASSERT_TRUE(plain && plain->loaded());
    const auto bare = pdfProperties(*plain->pdf());
    // Index 1 is the Author row and index 8 is the Pages row, which still counts the two pages.
    EXPECT_EQ(bare.value(1).second, QString());
    EXPECT_EQ(bare.value(8).second, QStringLiteral("2"));
}
