#pragma once

#include "platform/wayland/PixelRect.h"

#include <QRegion>
#include <QSize>

#include <vector>

namespace vesk {

class View;

// The root's size in whole pixels.
[[nodiscard]] QSize framePixelSize(const View& root);

[[nodiscard]] std::vector<PixelRect> pixelRectsOf(const QRegion& region);

}  // namespace vesk
