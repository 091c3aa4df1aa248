/*
 * Turns an image into runs of non-transparent pixels and later repaints those runs from a lookup
 * table. The constructor scans rows from top to bottom, gathering the alphas of all runs in one
 * flat array and merging equal rows into taller rectangles for the region. Painting relies on that
 * order: it searches for the first run by row and finds each pixel's alpha by offset.
 */
#include "platform/qt/InkSpans.h"

#include "platform/qt/FadeTable.h"

#include <algorithm>

namespace vesk {

InkSpans::InkSpans(const QImage& image)
{
    std::vector<QRect> rects;
    for (int y = 0; y < image.height(); ++y)
        addRow(image, y, rects);
    m_region.setRects(rects.data(), static_cast<int>(rects.size()));
}

// Appends the row's spans; a row whose spans repeat those of the row above makes that row's
// rectangles one pixel taller instead, so that straight stems cost one rectangle.
void InkSpans::addRow(const QImage& image, int y, std::vector<QRect>& rects)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const std::size_t firstSpan = m_spans.size();
    for (int x = 0; x < image.width();) {
        if (qAlpha(pixels[x]) == 0) {
            ++x;
            continue;
        }
        const int left = x;
        // The current size of m_alpha is where this run's alphas begin; the width is filled in
        // once the run has ended.
        Span span {y, left, 0, m_alpha.size()};
        for (; x < image.width() && qAlpha(pixels[x]) != 0; ++x)
            m_alpha.push_back(static_cast<std::uint8_t>(qAlpha(pixels[x])));
        span.width = x - left;
        m_spans.push_back(span);
    }

    const std::size_t count = m_spans.size() - firstSpan;
    // Only a whole band may grow, because QRegion::setRects wants rectangles with the same top to
    // have the same height; the last test rejects a band above with more spans than this row. A
    // span at left 2, width 4 in rows 3 and 4 becomes one rectangle of height 2.
    const bool repeatsBandAbove = count > 0 && rects.size() >= count
        && std::equal(m_spans.begin() + std::ptrdiff_t(firstSpan), m_spans.end(), rects.end() - std::ptrdiff_t(count),
            [y](const Span& span, const QRect& rect) {
                return rect.bottom() == y - 1 && rect.left() == span.left && rect.width() == span.width;
            })
        && (rects.size() == count || rects[rects.size() - count - 1].top() != rects[rects.size() - count].top());
    if (repeatsBandAbove) {
        for (auto it = rects.end() - std::ptrdiff_t(count); it != rects.end(); ++it)
            it->setBottom(y);
        return;
    }
    for (std::size_t i = firstSpan; i < m_spans.size(); ++i)
        rects.emplace_back(m_spans[i].left, y, m_spans[i].width, 1);
}

void InkSpans::paint(QImage& target, const QPoint& origin, const QRect& within, const FadeTable& table) const
{
    const QRect area = within.intersected(target.rect());
    if (area.isEmpty())
        return;
    const int firstRow = area.top() - origin.y();
    // Binary search works because spans are stored by ascending row; the loop then stops at the
    // first row below the area.
    auto span = std::lower_bound(m_spans.begin(), m_spans.end(), firstRow, [](const Span& s, int row) { return s.y < row; });
    for (; span != m_spans.end() && span->y + origin.y() <= area.bottom(); ++span) {
        const int left = std::max(span->left + origin.x(), area.left());
        // QRect::right() is the last column inside, so one is added for an exclusive end.
        const int right = std::min(span->left + span->width + origin.x(), area.right() + 1);
        if (left >= right)
            continue;
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(span->y + origin.y()));
        // Skips the alphas of columns clipped off at the left: with origin x 10, span left 5 and
        // an area starting at 18, that is 18 - 10 - 5 = 3.
        const std::uint8_t* alpha = m_alpha.data() + span->firstAlpha + (left - origin.x() - span->left);
        for (int x = left; x < right; ++x)
            row[x] = table[*alpha++];
    }
}

}  // namespace vesk
