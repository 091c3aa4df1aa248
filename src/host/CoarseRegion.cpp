#include "host/CoarseRegion.h"

#include "platform/qt/render/BandedRegion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vesk {

QRegion coarsened(const QRegion& changed)
{
    constexpr int bandRows = 16;
    constexpr int joinedGap = 32;  // pixels between two rectangles of a band that become one
    const QRect bounds = changed.boundingRect();
    BandedRegion coarse;
    std::vector<std::pair<int, int>> columns;  // [left, right) of what a band changed
    for (int top = bounds.top(); top <= bounds.bottom(); top += bandRows) {
        const QRect rows(bounds.left(), top, bounds.width(), std::min(bandRows, bounds.bottom() + 1 - top));
        columns.clear();
        for (const QRect& rect : changed.intersected(rows))
            columns.emplace_back(rect.left(), rect.right() + 1);
        std::sort(columns.begin(), columns.end());
        std::vector<std::pair<int, int>> joined;
        for (const auto& column : columns) {
            if (!joined.empty() && column.first - joined.back().second < joinedGap)
                joined.back().second = std::max(joined.back().second, column.second);
            else
                joined.push_back(column);
        }
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            coarse.beginRow(y);
            for (const auto& [left, right] : joined)
                coarse.addRun(left, right - left);
        }
    }
    return coarse.region();
}

}  // namespace vesk
