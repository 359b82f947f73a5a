/*
 * Decodes picture bytes with QImageReader and flattens them onto a white RGB888 canvas.
 * ThumbnailSize fits that canvas into a box, and LanczosResample shrinks it only when the fitted
 * size differs. EncodeBmp24 writes any image as an uncompressed 24-bit BMP with rows bottom-up.
 */
#include "attachments/Thumbnail.h"

#include "attachments/LanczosResampler.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <cmath>

namespace kv {

QImage LoadPicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the picture's metadata, so thumbnails come out upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

QSize ThumbnailSize(QSize size, QSize box) {
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const double w = size.width();
    const double h = size.height();
    // std::nearbyint rounds halves to even in the default rounding mode.
    if (h / w > double(box.height()) / box.width())
        return QSize(std::max(1, int(std::nearbyint(box.height() * w / h))), box.height());
    return QSize(box.width(), std::max(1, int(std::nearbyint(box.width() * h / w))));
}

std::optional<QImage> MakeThumbnail(const QByteArray& bytes, int maxWidth, int maxHeight) {
    const QImage picture = LoadPicture(bytes);
    if (picture.isNull())
        return std::nullopt;
    // Drawn over white, so transparent parts come out white.
    QImage canvas(picture.size(), QImage::Format_RGB888);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture);
    }
    const QSize target = ThumbnailSize(canvas.size(), QSize(maxWidth, maxHeight));
    // A picture that already fits is returned unscaled.
    if (target == canvas.size())
        return canvas;
    return LanczosResample(canvas, target);
}

QByteArray EncodeBmp24(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, (15 + 3) & ~3 = 16.
    const int stride = (width * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(stride) * quint32(height);
    // 54 is the 14-byte file header plus the 40-byte info header; padding bytes stay zero.
    QByteArray out(54 + int(pixelBytes), '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(54 + pixelBytes, p + 2);
    qToLittleEndian<quint32>(54, p + 10);  // offset of the pixels
    qToLittleEndian<quint32>(40, p + 14);  // BITMAPINFOHEADER
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);  // positive: bottom-up
    qToLittleEndian<quint16>(1, p + 26);      // planes
    qToLittleEndian<quint16>(24, p + 28);     // bits per pixel
    qToLittleEndian<quint32>(0, p + 30);      // BI_RGB
    qToLittleEndian<quint32>(pixelBytes, p + 34);
    qToLittleEndian<qint32>(2835, p + 38);  // 72 dpi
    qToLittleEndian<qint32>(2835, p + 42);
    for (int y = 0; y < height; ++y) {
        // The last image row is written first, matching the positive height.
        const uchar* src = rgb.constScanLine(height - 1 - y);
        uchar* dst = p + 54 + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 3 + 2];  // BMP keeps blue, green, red
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
    return out;
}

}  // namespace kv
