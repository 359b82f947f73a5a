#pragma once
// PNG pictures too large to hold whole (a 20,000 x 20,000 picture is 1.6 GB of pixels) are read
// row by row and shrunk on the way with a box filter, so that only one source row and one row of
// sums are held at a time.

#include "common/Result.h"

#include <QImage>

namespace kv {

// The picture shrunk to `size`; an error for bytes that are no PNG or for interlaced PNGs, whose
// rows only come complete at the last pass.
Result<QImage> decodeLargePng(const QByteArray& bytes, QSize size);

}  // namespace kv
