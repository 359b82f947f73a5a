#pragma once
// A picture as a GIF file of one frame, for the few small pictures our exports write (Qt reads
// GIF but cannot write it). Up to 256 colours; one colour may be marked transparent.

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <optional>

namespace kv::exchange {

// Empty when the picture has more than 256 colours.
QByteArray gifBytes(const QImage& image, std::optional<QRgb> transparent = std::nullopt);

}  // namespace kv::exchange
