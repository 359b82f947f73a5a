// The picture viewer's zoom rules and the limits of picture decoding.

#include "viewers/PictureContent.h"
#include "viewers/PictureLargePng.h"
#include "viewers/PictureZoom.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

using namespace kv;

TEST(PictureZoom, InitialZoomStepsAndProportions) {
    EXPECT_EQ(initialPictureZoom({4000, 3000}, {800, 600}), 19);  // both 500 %: the width rule
    EXPECT_EQ(initialPictureZoom({1000, 4000}, {800, 600}), 14);  // taller: the height rule
    EXPECT_EQ(initialPictureZoom({800, 600}, {800, 600}), 100);
    EXPECT_EQ(initialPictureZoom({100000, 10}, {800, 600}), 1);  // never below 1

    int zoom = 100;
    QList<int> out;
    for (int i = 0; i < 13; ++i)
        out << (zoom = zoomedOut(zoom));
    EXPECT_EQ(out, (QList<int>{67, 45, 30, 20, 14, 10, 7, 5, 4, 3, 2, 2, 2}));
    zoom = 100;
    QList<int> in;
    for (int i = 0; i < 3; ++i)
        in << (zoom = zoomedIn(zoom, {100, 100}));
    EXPECT_EQ(in, (QList<int>{150, 225, 337}));
    // The zoomed bitmap stays under the cap: a 4000 x 4000 picture stops growing at 150 %.
    EXPECT_EQ(zoomedIn(150, {4000, 4000}), 150);
    EXPECT_EQ(zoomedSize({4000, 3000}, 19), QSize(760, 570));

    EXPECT_EQ(proportionalHeight(400, {1000, 750}), 300);
    EXPECT_EQ(proportionalWidth(300, {1000, 750}), 400);
}

namespace {

// Makes a PNG claim `side` x `side` pixels, its header's checksum made right.
void claimSize(QByteArray& png, quint32 side) {
    qToBigEndian<quint32>(side, png.data() + 16);
    qToBigEndian<quint32>(side, png.data() + 20);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    qToBigEndian<quint32>(quint32(crc), png.data() + 29);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

TEST(PictureContent, DecodesKeepsFormatAndRefusesBombs) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const Result<PictureContent> jpeg = decodePictureContent(encoded(image, "JPEG"));
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(jpeg->format, "jpeg");
    EXPECT_EQ(jpeg->saveFormat, "jpeg");
    EXPECT_EQ(jpeg->image.size(), QSize(30, 20));
    EXPECT_FALSE(jpeg->reduced);

    // A PNG header that claims 100,000 x 100,000 pixels: refused before decoding.
    QByteArray bomb = encoded(image, "PNG");
    claimSize(bomb, 100000);
    const Result<PictureContent> refused = decodePictureContent(bomb);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, TooLarge);

    const Result<PictureContent> junk = decodePictureContent("not a picture");
    ASSERT_FALSE(junk.ok());
    EXPECT_EQ(junk.error().code, InvalidArgument);

    // Turned pictures are written in their own format.
    const Result<QByteArray> written = encodePicture(jpeg->image.transformed(QTransform().rotate(90)), "jpeg");
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written->startsWith("\xFF\xD8"));
}

TEST(PictureContent, LargePngsShrinkRowByRow) {
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 900; ++y)
        for (int x = 600; x < 1200; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    const Result<QImage> shrunk = decodeLargePng(encoded(image, "PNG"), {120, 90});
    ASSERT_TRUE(shrunk.ok()) << shrunk.error().message.toStdString();
    EXPECT_EQ(shrunk->size(), QSize(120, 90));
    EXPECT_EQ(shrunk->pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(shrunk->pixel(110, 80), qRgb(0, 0, 255));
    EXPECT_FALSE(decodeLargePng(encoded(image, "PNG").left(2000), {120, 90}).ok());  // cut off
    EXPECT_FALSE(decodeLargePng("not a png", {10, 10}).ok());
}
