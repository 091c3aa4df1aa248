#pragma once

#include "platform/values/Color.h"
#include "platform/view/Geometry.h"

#include <QImage>

#include <cmath>
#include <optional>
#include <vector>

namespace vesk::test {

// Where a picture shows ink, in view coordinates (origin bottom left, y up, one unit a pixel).
class PictureInk {
public:
    // Ink is a pixel close to `ink` and far from the background.
    PictureInk(QImage image, const Color& ink, double tolerance = 0.35)
        : m_image(std::move(image))
        , m_ink(ink)
        , m_tolerance(tolerance)
    {}

    [[nodiscard]] bool isInk(int x, int yUp) const
    {
        const QColor pixel = m_image.pixelColor(x, m_image.height() - 1 - yUp);
        return std::abs(pixel.redF() - m_ink.red) < m_tolerance && std::abs(pixel.greenF() - m_ink.green) < m_tolerance
            && std::abs(pixel.blueF() - m_ink.blue) < m_tolerance && pixel.alphaF() > 0.5;
    }

    // The box around every ink pixel inside `area`; none when there is no ink there.
    [[nodiscard]] std::optional<Rect> boxIn(const Rect& area) const
    {
        const int left = std::max(0, static_cast<int>(std::floor(area.minX())));
        const int right = std::min(m_image.width(), static_cast<int>(std::ceil(area.maxX())));
        const int bottom = std::max(0, static_cast<int>(std::floor(area.minY())));
        const int top = std::min(m_image.height(), static_cast<int>(std::ceil(area.maxY())));
        int minX = right, maxX = left - 1, minY = top, maxY = bottom - 1;
        for (int y = bottom; y < top; ++y) {
            for (int x = left; x < right; ++x) {
                if (!isInk(x, y))
                    continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        if (maxX < minX)
            return std::nullopt;
        return Rect {static_cast<double>(minX), static_cast<double>(minY), static_cast<double>(maxX - minX + 1),
            static_cast<double>(maxY - minY + 1)};
    }

    [[nodiscard]] std::optional<Rect> box() const
    {
        return boxIn({0, 0, static_cast<double>(m_image.width()), static_cast<double>(m_image.height())});
    }

    // Runs of columns that hold ink, left to right: the separate marks of a line.
    [[nodiscard]] std::vector<Rect> marks() const
    {
        std::vector<Rect> result;
        std::optional<int> start;
        for (int x = 0; x <= m_image.width(); ++x) {
            bool any = false;
            for (int y = 0; x < m_image.width() && y < m_image.height() && !any; ++y)
                any = isInk(x, y);
            if (any && !start)
                start = x;
            if (!any && start) {
                if (const auto mark = boxIn(
                        {static_cast<double>(*start), 0, static_cast<double>(x - *start), static_cast<double>(m_image.height())}))
                    result.push_back(*mark);
                start.reset();
            }
        }
        return result;
    }

    // The share of the pixels of `area` that are ink.
    [[nodiscard]] double coverage(const Rect& area) const
    {
        int inked = 0, all = 0;
        for (int y = static_cast<int>(std::ceil(area.minY())); y < static_cast<int>(std::floor(area.maxY())); ++y) {
            for (int x = static_cast<int>(std::ceil(area.minX())); x < static_cast<int>(std::floor(area.maxX())); ++x) {
                ++all;
                inked += isInk(x, y) ? 1 : 0;
            }
        }
        return all == 0 ? 0 : static_cast<double>(inked) / all;
    }

private:
    QImage m_image;
    Color m_ink;
    double m_tolerance;
};

}  // namespace vesk::test
