#pragma once

#include "platform/values/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Geometry.h"

#include <cmath>
#include <string>
#include <string_view>
#include <variant>

namespace vesk {

// Source-over fill.
struct FillOp {
    Rect rect;
    Color color;
    friend bool operator==(const FillOp&, const FillOp&) = default;
};

// `origin` is the bottom-left corner of the line box.
struct TextOp {
    std::string text;
    Point origin;
    Font font;
    Color color;

    // Where the text sits: |descender| above the bottom of its line box.
    [[nodiscard]] Point baseline(double descender) const { return {origin.x, origin.y + std::abs(descender)}; }

    friend bool operator==(const TextOp&, const TextOp&) = default;
};

// Strokes the ellipse inscribed in `rect`, the stroke centred on its outline.
struct EllipseOp {
    Rect rect;
    double lineWidth;
    Color color;
    friend bool operator==(const EllipseOp&, const EllipseOp&) = default;
};

// One call to a Painter as a value, so that a drawing can be kept, compared and drawn again.
using PaintOp = std::variant<FillOp, TextOp, EllipseOp>;

// What a view draws with, in its own coordinates (origin bottom left, y up). Every call comes
// down to paint(), so a painter that keeps the ops records a drawing, and handing them to
// another painter's paint() draws it again.
class Painter {
public:
    virtual ~Painter() = default;

    virtual void paint(const PaintOp& op) = 0;

    void fillRect(const Rect& rect, const Color& color) { paint(FillOp {rect, color}); }
    void drawText(std::string_view text, const Point& origin, const Font& font, const Color& color)
    {
        paint(TextOp {std::string(text), origin, font, color});
    }
    void strokeEllipse(const Rect& rect, double lineWidth, const Color& color) { paint(EllipseOp {rect, lineWidth, color}); }
};

}  // namespace vesk
