#pragma once

#include <QRegion>

#include <optional>
#include <vector>

namespace vesk {

// Builds a region from runs of pixels given row by row, from top to bottom and from left to
// right in each row: a row whose runs repeat those of the row above makes that row's
// rectangles one pixel taller, so that a straight stem costs one rectangle.
class BandedRegion {
public:
    // Starts row `y` (greater than the row before).
    void beginRow(int y);
    // A run of `width` pixels from `left`, right of the row's runs so far.
    void addRun(int left, int width);

    [[nodiscard]] QRegion region();

private:
    void finishRow();

    std::vector<QRect> m_rects;
    std::vector<QRect> m_row;    // the runs of the row being built
    std::size_t m_lastBand = 0;  // index of the first rectangle of the last band
    std::optional<int> m_y;      // the row being built, once one was begun
};

}  // namespace vesk
