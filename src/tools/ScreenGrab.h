#pragma once
// Copies a rectangle of the screen. On X11 the screen is read directly; under Wayland, where a
// program may not read the screen, the desktop portal takes the screenshot (asking the user when
// the desktop wants to) and the picture is cut to the rectangle.

#include "common/Result.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <functional>

namespace kv {

// The part of `whole` (a picture of the screen whose top-left is at `origin`) that `area`
// covers, in the picture's pixels (`scale` device pixels per logical pixel); null when they do
// not overlap.
QImage CropToArea(const QImage& whole, const QPoint& origin, const QRect& area, qreal scale);

// Calls `done` once with the picture, or an error (Unsupported when the desktop refused).
void GrabScreenArea(const QRect& area, QObject* context, std::function<void(Result<QImage>)> done);

}  // namespace kv
