/*
 * Turns a picture's collected bytes into an image and a shown size. addHex joins hex digits into
 * bytes across calls, keeping an unpaired digit in halfByte so that a pair split between two text
 * runs still joins. decodePicture tries the labelled format first and then lets the reader guess
 * from the content. It then works out a size from the goal, decoded or declared dimensions and the
 * scale percentages, and falls back to a grey placeholderImage of that size when nothing decodes.
 */
#include "rtf/RtfPictures.h"

#include "rtf/RtfDocument.h"
#include "rtf/RtfTokenizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace kv::rtf {
namespace {

// Shown sizes beyond this are cut back (in document pixels); a page is about 800 wide.
constexpr qreal kMaxShownSide = 4000;
// Placeholders are drawn at most this many pixels on a side, so a huge declared size does not
// allocate a huge image; the format still asks for the full shown size.
constexpr int kMaxPlaceholderSide = 800;

// A null format lets QImageReader choose by content, and auto-transform applies any orientation
// stored in the data; a failed read gives a null image.
QImage readImage(const QByteArray& data, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

void PictureData::addHex(const QByteArray& text) {
    // Two hex digits make one byte, so half the text length is the most this call can add.
    data.reserve(data.size() + text.size() / 2);
    for (const char c : text) {
        const int v = hexDigitValue(c);
        if (v < 0)
            continue;  // spaces and line breaks between digits
        // With text "4" in one call and "1" in the next, the first call keeps 4 here and the
        // second appends 0x41.
        if (halfByte < 0) {
            halfByte = v;
        } else {
            data.append(static_cast<char>(halfByte * 16 + v));
            halfByte = -1;
        }
    }
}

QImage placeholderImage(QSize size) {
    // Each side is kept between 16 and 800 pixels: a 2000×5 request becomes 800×16.
    size = size.boundedTo(QSize(kMaxPlaceholderSide, kMaxPlaceholderSide)).expandedTo(QSize(16, 16));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xee, 0xee));
    QPainter painter(&image);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, size.height() - 1, size.width() - 1, 0);
    return image;
}

DecodedPicture decodePicture(const PictureData& picture) {
    DecodedPicture result;
    if (picture.format == "png" || picture.format == "jpeg")
        result.image = readImage(picture.data, picture.format.constData());
    else if (picture.format == "bmp")
        result.image = readImage(picture.data, nullptr);
    if (result.image.isNull())
        result.image = readImage(picture.data, nullptr);  // mislabelled data still shows
    result.decoded = !result.image.isNull();

    QSizeF size;
    if (picture.goalWidth > 0 && picture.goalHeight > 0)
        size = QSizeF(twipsToPixels(picture.goalWidth), twipsToPixels(picture.goalHeight));
    else if (result.decoded)
        size = result.image.size();
    else if (picture.width > 0 && picture.height > 0 && (picture.format == "wmf" || picture.format == "emf"))
        size = QSizeF(picture.width * 96.0 / 2540.0, picture.height * 96.0 / 2540.0);  // 0.01 mm
    else if (picture.width > 0 && picture.height > 0)
        size = QSizeF(picture.width, picture.height);
    else
        size = QSizeF(32, 32);
    // Percentages are clamped to 1..1000: 50 halves the size, and 0 or a negative value becomes
    // 1%.
    const qreal sx = std::clamp(picture.scaleX, 1, 1000) / 100.0;
    const qreal sy = std::clamp(picture.scaleY, 1, 1000) / 100.0;
    size =
        QSizeF(std::clamp(size.width() * sx, 1.0, kMaxShownSide), std::clamp(size.height() * sy, 1.0, kMaxShownSide));
    result.size = size;
    if (!result.decoded)
        result.image = placeholderImage(size.toSize());
    return result;
}

}  // namespace kv::rtf
