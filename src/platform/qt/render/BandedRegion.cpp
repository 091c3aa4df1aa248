#include "platform/qt/render/BandedRegion.h"

#include <algorithm>
#include <cassert>

namespace vesk {

void BandedRegion::beginRow(int y)
{
    // QRegion takes the rectangles as they come: rows and runs out of order would corrupt it.
    assert(!m_y || y > *m_y);
    finishRow();
    m_y = y;
}

void BandedRegion::addRun(int left, int width)
{
    assert(m_y && (m_row.empty() || left > m_row.back().right()));
    if (width <= 0)
        return;
    // Runs that touch are one rectangle: a region's rectangles must not abut in a band.
    if (!m_row.empty() && m_row.back().right() + 1 == left) {
        m_row.back().setWidth(m_row.back().width() + width);
        return;
    }
    m_row.emplace_back(left, *m_y, width, 1);
}

void BandedRegion::finishRow()
{
    if (m_row.empty())
        return;
    const std::size_t bandSize = m_rects.size() - m_lastBand;
    const bool repeatsBandAbove = bandSize == m_row.size() && m_rects.back().bottom() == *m_y - 1
        && std::equal(m_row.begin(), m_row.end(), m_rects.begin() + std::ptrdiff_t(m_lastBand),
            [](const QRect& run, const QRect& rect) { return run.left() == rect.left() && run.width() == rect.width(); });
    if (repeatsBandAbove) {
        for (auto it = m_rects.begin() + std::ptrdiff_t(m_lastBand); it != m_rects.end(); ++it)
            it->setBottom(*m_y);
    } else {
        m_lastBand = m_rects.size();
        m_rects.insert(m_rects.end(), m_row.begin(), m_row.end());
    }
    m_row.clear();
}

QRegion BandedRegion::region()
{
    finishRow();
    QRegion region;
    region.setRects(m_rects.data(), static_cast<int>(m_rects.size()));
    return region;
}

}  // namespace vesk
