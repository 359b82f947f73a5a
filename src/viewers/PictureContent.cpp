/*
 * Turns picture bytes into a PictureContent, and an image back into bytes. decodePictureContent
 * first reads only the header (format and claimed size) through a QImageReader on an in-memory
 * buffer and refuses oversized claims. It then decodes at full size, lets the reader shrink while
 * decoding, or hands large PNGs to decodeLargePng. The save format comes from what QImageWriter
 * can write.
 */
#include "viewers/PictureContent.h"

#include "viewers/PictureLargePng.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace kv {

Result<PictureContent> decodePictureContent(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    PictureContent content;
    content.format = reader.format();
    if (content.format.isEmpty())
        return makeError(InvalidArgument, QStringLiteral("The data is not a picture in a known format."));
    const QSize size = reader.size();
    content.originalSize = size;
    // Multiplied in 64 bits: two 65,535 sides give about 4.3 billion, past the range of int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.width() > 65535 || size.height() > 65535 || pixels > kMaxPicturePixels)
        return makeError(TooLarge, QStringLiteral("The picture claims %1 x %2 pixels, more than can be shown safely.")
                                       .arg(size.width())
                                       .arg(size.height()));
    content.animated = reader.supportsAnimation() && reader.imageCount() > 1;
    if (pixels > kMaxFullPixels) {
        // Both sides shrink by the same factor, hence the square root: 20,000 x 8,000 is 160 M
        // pixels against the 40 M limit, giving 0.5 and so 10,000 x 4,000.
        const double scale = std::sqrt(double(kMaxFullPixels) / double(pixels));
        // The max with 1 keeps a very thin picture from rounding a side to zero.
        const QSize reducedSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
        content.reduced = true;
        if (content.format == "png") {
            // Qt's PNG decoder would hold the whole picture first.
            Result<QImage> shrunk = decodeLargePng(bytes, reducedSize);
            if (!shrunk)
                return shrunk.error();
            content.image = std::move(*shrunk);
            content.saveFormat = "png";
            // reduced is already set, and the viewer's turn and Size refuse reduced content, so
            // this saveFormat never replaces the stored bytes.
            return content;
        }
        reader.setScaledSize(reducedSize);  // JPEG shrinks while decoding
    }
    content.image = reader.read();
    if (content.image.isNull())
        return makeError(InvalidArgument, reader.errorString());
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    // Formats Qt reads but cannot write fall back to PNG; the viewer's status note reports that.
    content.saveFormat = writable.contains(content.format) ? content.format : QByteArray("png");
    return content;
}

// The buffer writes straight into `bytes`; on failure the writer's own message is returned and the
// partial bytes are dropped.
Result<QByteArray> encodePicture(const QImage& image, const QByteArray& format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return makeError(Failed, writer.errorString());
    return bytes;
}

}  // namespace kv
