#pragma once

#include "platform/view/Geometry.h"

#include <functional>

namespace vesk {

class Painter;

// A picture in the window: the live preview.
class ImageViewHandle {
public:
    using Drawing = std::function<void(Painter&)>;

    virtual ~ImageViewHandle() = default;

    // The picture becomes what `draw` paints into an image of the view's size.
    virtual void setImage(const Drawing& draw) = 0;
};

}  // namespace vesk
