/*
 * Exercises two tool windows. The first is NodeInfoForm, built from a NodeInfo: its OK button
 * starts disabled and turns on once a field changes, its date and time edits are joined back into
 * one day count, and a read-only form locks every field. The second is ScreenshotForm, whose size
 * label and window mask follow its capture rectangle. The file also covers CropToArea, which maps
 * an area given in desktop coordinates onto a grabbed image at a device pixel ratio.
 */
#include "common/SettingsStore.h"
#include "store/DayCount.h"
#include "support/TempDir.h"
#include "tools/NodeInfoForm.h"
#include "tools/ScreenGrab.h"
#include "tools/ScreenshotForm.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace kv;

TEST(ToolFormsTest, NodePropertiesEnableOkOnChangeAndCombineDateAndTime) {
    NodeInfo info;
    info.id = 42;
    info.name = QStringLiteral("Folder A");
    info.dateTime = toDayCount(QDateTime(QDate(2021, 6, 7), QTime(9, 30)));
    NodeInfoForm form(info, false);
    EXPECT_FALSE(form.okButton()->isEnabled());
    EXPECT_FALSE(form.okButton()->isDefault());
    // Changing only the time is enough to enable OK; dateTime then keeps the original date with
    // 18:45.
    form.timeEdit()->setTime(QTime(18, 45));
    EXPECT_TRUE(form.okButton()->isEnabled());
    EXPECT_EQ(fromDayCount(form.dateTime()), QDateTime(QDate(2021, 6, 7), QTime(18, 45)));
    EXPECT_EQ(form.title(), QStringLiteral("Folder A"));

    NodeInfoForm readOnly(info, true);
    EXPECT_TRUE(readOnly.titleEdit()->isReadOnly());
    EXPECT_FALSE(readOnly.dateEdit()->isEnabled());
    EXPECT_FALSE(readOnly.timeEdit()->isEnabled());
}

TEST(ToolFormsTest, ScreenshotFrameShowsItsAreaSizeAndCropsPortalPictures) {
    test::TempDir dir;
    // Points the settings store at a file in the temporary directory while the frame lives; it is
    // cleared again after the frame is deleted.
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    auto* frame = new ScreenshotForm;
    frame->resize(400, 300);
    frame->show();
    const QSize area = frame->captureRect().size();
    EXPECT_GT(area.width(), 300);
    EXPECT_EQ(frame->sizeLabel()->text(),
              QStringLiteral("Height: %1   Width: %2").arg(area.height()).arg(area.width()));
    // Only the bars belong to the window's shape: the capture area lets the screen through.
    EXPECT_FALSE(frame->mask().contains(frame->mapFromGlobal(frame->captureRect().center())));
    EXPECT_TRUE(frame->mask().contains(QPoint(1, 1)));
    delete frame;
    settings::setStoreFile({});

    QImage whole(200, 100, QImage::Format_RGB32);
    whole.fill(Qt::black);
    whole.setPixel(30, 20, qRgb(255, 0, 0));
    // A desktop whose top-left is at (-10, 0), shown at twice the pixels.
    const QImage part = CropToArea(whole, QPoint(-10, 0), QRect(5, 10, 20, 10), 2.0);
    EXPECT_EQ(part.size(), QSize(40, 20));
    EXPECT_EQ(part.pixel(0, 0), qRgb(255, 0, 0));
    // An area lying wholly outside the image gives a null image, not an empty crop.
    EXPECT_TRUE(CropToArea(whole, QPoint(), QRect(500, 500, 10, 10), 1.0).isNull());
}
