#pragma once
// Decoding attached pictures and making their thumbnails: a 24-bit picture of at most
// maxWidth x maxHeight, transparent parts white, shrunk with our Lanczos-3 resampler, stored as
// a BMP stream in ATTACH.THUMB.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace kv {

// Decodes picture bytes with the first decoder that accepts them (content detection first);
// a null image when none does.
QImage LoadPicture(const QByteArray& bytes);

// The size a picture of `size` gets in a box of `box`: unchanged when it fits, else the aspect
// kept and one edge touching the box (halves rounded to even).
QSize ThumbnailSize(QSize size, QSize box);

// The thumbnail of picture bytes, Format_RGB888; nullopt when the bytes are no picture.
std::optional<QImage> MakeThumbnail(const QByteArray& bytes, int maxWidth, int maxHeight);

// A Windows bitmap file (BITMAPFILEHEADER + BITMAPINFOHEADER, 24 bits, bottom-up rows).
QByteArray EncodeBmp24(const QImage& image);

}  // namespace kv
