#pragma once

#include "platform/values/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Geometry.h"

#include <string_view>

namespace vesk {

// What a view draws with, in its own coordinates (origin bottom left, y up).
class Painter {
public:
    virtual ~Painter() = default;

    // Source-over fill.
    virtual void fillRect(const Rect& rect, const Color& color) = 0;
    // `origin` is the bottom-left corner of the line box: the baseline lies |descender| above it.
    virtual void drawText(std::string_view text, const Point& origin, const Font& font, const Color& color) = 0;
    // Strokes the ellipse inscribed in `rect`, the stroke centred on its outline.
    virtual void strokeEllipse(const Rect& rect, double lineWidth, const Color& color) = 0;
};

}  // namespace vesk
