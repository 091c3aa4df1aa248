/*
 * Draws a ring centred in the view's bounds; its setters store a colour and ask for a redraw.
 */
#include "saver/view/DegreeView.h"

#include "platform/view/Painter.h"

#include <algorithm>

namespace vesk {

DegreeView::DegreeView(const Rect& frame, double ringSize)
    : View(frame)
    , m_ringSize(ringSize)
{}

double DegreeView::lineWidth() const
{
    // The lower bound takes effect on small rings: a size of 10 would give 1.8 and gets 2, while
    // 50 gives 9.
    return std::max(2.0, m_ringSize * 0.18);
}

void DegreeView::setBgColor(const Color& color)
{
    m_bgColor = color;
    setNeedsDisplay();
}

void DegreeView::setStrokeColor(const Color& color)
{
    m_strokeColor = color;
    setNeedsDisplay();
}

void DegreeView::draw(Painter& painter)
{
    const Rect area = bounds();
    const Rect ring {(area.width() - m_ringSize) * 0.5, (area.height() - m_ringSize) * 0.5, m_ringSize, m_ringSize};
    painter.strokeEllipse(ring, lineWidth(), m_strokeColor);
}

}  // namespace vesk
