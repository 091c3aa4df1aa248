#pragma once

namespace vesk {

// A rectangle of a buffer's pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}  // namespace vesk
