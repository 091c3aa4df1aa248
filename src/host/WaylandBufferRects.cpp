/*
 * Turns view sizes and Qt regions into whole-pixel sizes and rectangles.
 */
#include "host/WaylandBufferRects.h"

#include "platform/view/View.h"

#include <cmath>

namespace vesk {

QSize framePixelSize(const View& root)
{
    const Size size = root.bounds().size;
    // Rounds up so that part of a pixel still gets a whole one: 100.25 gives 101.
    return {int(std::ceil(size.width)), int(std::ceil(size.height))};
}

std::vector<PixelRect> pixelRectsOf(const QRegion& region)
{
    std::vector<PixelRect> rects;
    rects.reserve(std::size_t(region.rectCount()));
    for (const QRect& rect : region)
        rects.push_back({rect.x(), rect.y(), rect.width(), rect.height()});
    return rects;
}

}  // namespace vesk
