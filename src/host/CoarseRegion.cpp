#include "host/CoarseRegion.h"

#include "platform/qt/render/BandedRegion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vesk {

namespace {

constexpr int bandRows = 16;
constexpr int joinedGap = 32;  // pixels between two rectangles of a band that become one

using Columns = std::vector<std::pair<int, int>>;  // [left, right)

// The columns each band of rows changed, from one pass over the rectangles: a region of many
// rectangles cut band by band would be walked once for every band.
std::vector<Columns> columnsByBand(const QRegion& changed, const QRect& bounds)
{
    std::vector<Columns> bands(std::size_t((bounds.height() + bandRows - 1) / bandRows));
    for (const QRect& rect : changed) {
        const int first = (rect.top() - bounds.top()) / bandRows;
        const int last = (rect.bottom() - bounds.top()) / bandRows;
        for (int band = first; band <= last; ++band)
            bands[std::size_t(band)].emplace_back(rect.left(), rect.right() + 1);
    }
    return bands;
}

Columns joined(Columns columns)
{
    std::sort(columns.begin(), columns.end());
    Columns joined;
    for (const auto& column : columns) {
        if (!joined.empty() && column.first - joined.back().second < joinedGap)
            joined.back().second = std::max(joined.back().second, column.second);
        else
            joined.push_back(column);
    }
    return joined;
}

}  // namespace

QRegion coarsened(const QRegion& changed)
{
    const QRect bounds = changed.boundingRect();
    BandedRegion coarse;
    std::vector<Columns> bands = columnsByBand(changed, bounds);
    for (std::size_t band = 0; band < bands.size(); ++band) {
        const Columns columns = joined(std::move(bands[band]));
        const int top = bounds.top() + int(band) * bandRows;
        const int bottom = std::min(top + bandRows, bounds.bottom() + 1);
        for (int y = top; y < bottom; ++y) {
            coarse.beginRow(y);
            for (const auto& [left, right] : columns)
                coarse.addRun(left, right - left);
        }
    }
    return coarse.region();
}

}  // namespace vesk
