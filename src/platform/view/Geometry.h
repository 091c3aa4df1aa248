/*
 * Plain value types for layout: a Rect stores a Point and a Size, and its edges and centre are
 * computed from them on each call, so a changed origin or size can't leave an edge stale. Equality
 * compares the members exactly, with no tolerance for rounding.
 */
#pragma once

namespace vesk {

// View geometry in view units (pixels at scale 1); origin bottom left, y grows upward.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height)
        : origin {x, y}
        , size {width, height}
    {}
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {}

    [[nodiscard]] constexpr double minX() const { return origin.x; }
    [[nodiscard]] constexpr double minY() const { return origin.y; }
    [[nodiscard]] constexpr double maxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr double maxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr double midX() const { return origin.x + size.width / 2; }
    [[nodiscard]] constexpr double midY() const { return origin.y + size.height / 2; }
    [[nodiscard]] constexpr double width() const { return size.width; }
    [[nodiscard]] constexpr double height() const { return size.height; }
    // One zero or negative extent is enough: a width of 5 with a height of 0 is empty. The
    // constructors take such sizes unchanged.
    [[nodiscard]] constexpr bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vesk
