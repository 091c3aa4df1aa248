#pragma once

#include "platform/view/Geometry.h"

#include <QImage>

#include <functional>
#include <string>
#include <system_error>

namespace vesk {

class Painter;
class QtFontBackend;

// A transparent picture of `size` (whole pixels, rounded up) with whatever `draw` paints into
// it, in view coordinates (origin bottom left, y up).
[[nodiscard]] QImage drawOffscreenImage(const Size& size, const QtFontBackend& fonts, const std::function<void(Painter&)>& draw);

// Writes the image as PNG, whole or not at all: a file is replaced in one step, a device or a
// pipe written as it stands. The folder must exist. Says what went wrong.
[[nodiscard]] std::error_code writePng(const QImage& image, const std::string& path);

}  // namespace vesk
