#pragma once

#include "platform/view/Geometry.h"

#include <QImage>

#include <functional>
#include <string>

namespace vesk {

class Painter;
class QtFontBackend;

// A transparent picture of `size` (whole pixels, rounded up) with whatever `draw` paints into
// it, in view coordinates (origin bottom left, y up).
[[nodiscard]] QImage drawOffscreenImage(const Size& size, const QtFontBackend& fonts, const std::function<void(Painter&)>& draw);

// Writes the image as PNG, creating the folder it goes in; false when it cannot be written.
bool writePng(const QImage& image, const std::string& path);

}  // namespace vesk
