/*
 * Stores page thumbnails as raw RGB rows, each compressed with zlib and appended to one temporary
 * file, with an entry per picture recording where its bytes lie and its size in pixels. read()
 * later fetches one entry at a time through a separate reader, so only one picture's bytes are
 * held at once.
 */
#include "exchange/PdfThumbnails.h"

#include <QFile>
#include <QImage>

#include <zlib.h>

namespace kv::exchange {

Status PdfThumbnails::open() {
    if (!m_file.open())
        return makeError(CannotOpen, m_file.errorString());
    return {};
}

Status PdfThumbnails::add(const QImage& picture) {
    // RGB888 gives three bytes per pixel, the layout the PDF image later declares as DeviceRGB
    // with 8 bits per component.
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    rows.reserve(image.width() * image.height() * 3);
    // Scan lines are padded to a 4-byte boundary, so only width*3 bytes of each are copied; a
    // 95-pixel row keeps 285 of its 288 bytes.
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    // compressBound gives the worst-case size; compress2 writes the real size back into `size`,
    // and the buffer is cut to it.
    uLongf size = compressBound(uLong(rows.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.constData()),
                  uLong(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return makeError(Failed, QStringLiteral("a page thumbnail could not be compressed"));
    packed.truncate(qsizetype(size));
    // Each picture goes at the end of the file, so its offset is the file's size before the write.
    const qint64 offset = m_file.size();
    if (!m_file.seek(offset) || m_file.write(packed) != packed.size())
        return makeError(DiskFull, m_file.errorString());
    m_entries.append({offset, packed.size(), image.width(), image.height()});
    return {};
}

Status PdfThumbnails::flush() {
    if (!m_file.flush())
        return makeError(DiskFull, m_file.errorString());
    return {};
}

Result<QByteArray> PdfThumbnails::read(const Entry& entry) const {
    // A reader of its own: the second pass may read while nothing else uses the file.
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(entry.offset))
        return makeError(CannotOpen, file.errorString());
    QByteArray bytes = file.read(entry.size);
    // A short read would leave a truncated zlib stream as the page's thumbnail, so it fails
    // instead.
    if (bytes.size() != entry.size)
        return makeError(Failed, QStringLiteral("a page thumbnail could not be read back"));
    return bytes;
}

}  // namespace kv::exchange
