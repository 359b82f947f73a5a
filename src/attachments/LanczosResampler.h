#pragma once
// Picture scaling with a Lanczos filter of radius 3, our own so that thumbnails look the same
// on every platform. Separable: rows first, then columns; the filter widens when shrinking so
// that every source pixel contributes.

#include <QImage>
#include <QSize>

namespace kv {

// Scales `image` to `size`; the result is QImage::Format_RGB888. An empty size or image gives a
// null image.
QImage LanczosResample(const QImage& image, QSize size);

}  // namespace kv
