#pragma once
// Picture bytes as an image and back, for the picture viewer. Decoding follows the EXIF
// orientation; the format the decoder recognised is kept so that Save writes the same format
// where Qt can write it, and PNG otherwise.
//
// Limits: a picture claiming more than kMaxPicturePixels (or a side beyond 65,535) is refused as
// a decompression bomb before any pixel is decoded. One beyond kMaxFullPixels is shown reduced
// (decoded at a smaller size where the format allows it) and cannot be saved back, so that the
// stored original is never replaced by the reduced copy.

#include "common/Result.h"

#include <QImage>

namespace kv {

inline constexpr qint64 kMaxPicturePixels = 600LL * 1000 * 1000;
inline constexpr qint64 kMaxFullPixels = 40LL * 1000 * 1000;

struct PictureContent {
    QImage image;
    QByteArray format;      // as the decoder named it: "png", "jpeg", "gif", ...
    QByteArray saveFormat;  // what Save writes: the same format when Qt has a writer, else "png"
    QSize originalSize;     // as stored
    bool reduced = false;   // shown smaller than stored
    bool animated = false;  // more than one frame
};

Result<PictureContent> decodePictureContent(const QByteArray& bytes);
// The image in `format`; an error when the writer fails.
Result<QByteArray> encodePicture(const QImage& image, const QByteArray& format);

}  // namespace kv
