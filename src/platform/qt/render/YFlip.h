#pragma once

#include "platform/view/Geometry.h"

#include <QPointF>
#include <QRectF>

namespace vesk {

// Between the view tree's coordinates (origin bottom left, y up) and Qt's (origin top left,
// y down) in a space `height` units high: the one place where y is flipped, either way.
class YFlip {
public:
    explicit YFlip(double height)
        : m_height(height)
    {}

    [[nodiscard]] double y(double y) const { return m_height - y; }
    [[nodiscard]] QPointF toQt(const Point& point) const { return {point.x, y(point.y)}; }
    [[nodiscard]] QRectF toQt(const Rect& rect) const { return {rect.minX(), y(rect.maxY()), rect.width(), rect.height()}; }
    [[nodiscard]] Rect toView(const QRectF& rect) const { return {rect.left(), y(rect.bottom()), rect.width(), rect.height()}; }

private:
    double m_height;
};

}  // namespace vesk
