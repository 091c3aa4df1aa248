#include "host/BackingStorePresenter.h"

#include "platform/qt/QtViewRenderer.h"
#include "platform/view/View.h"

#include <QPainter>
#include <QWindow>

#include <cmath>
#include <vector>

namespace vesk {

namespace {

// The area in window coordinates that covers `changed`, in device pixels.
QRegion windowRegionOf(const QRegion& changed, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1)
        return changed;
    std::vector<QRegion> parts;
    parts.reserve(std::size_t(changed.rectCount()));
    for (const QRect& rect : changed) {
        const int left = int(std::floor(rect.x() / devicePixelRatio));
        const int top = int(std::floor(rect.y() / devicePixelRatio));
        const int right = int(std::ceil((rect.x() + rect.width()) / devicePixelRatio));
        const int bottom = int(std::ceil((rect.y() + rect.height()) / devicePixelRatio));
        parts.emplace_back(left, top, right - left, bottom - top);
    }
    // United pairwise, so that the thousands of rectangles of a drift step cost n log n.
    for (std::size_t step = 1; step < parts.size(); step *= 2) {
        for (std::size_t i = 0; i + step < parts.size(); i += 2 * step)
            parts[i] += parts[i + step];
    }
    return parts.empty() ? QRegion() : parts.front();
}

}  // namespace

BackingStorePresenter::BackingStorePresenter(QWindow& window)
    : m_window(window)
    , m_store(&window)
{
}

bool BackingStorePresenter::renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll)
{
    const bool painted = renderer.render(root, m_frame);
    if (repaintAll)
        show(QRect(QPoint(), m_frame.size()));
    else if (painted)
        show(renderer.paintedRegion());
    return painted || repaintAll;
}

void BackingStorePresenter::show(const QRegion& changed)
{
    if (changed.isEmpty())
        return;
    if (m_store.size() != m_window.size())
        m_store.resize(m_window.size());
    const qreal ratio = m_window.devicePixelRatio();
    const QRegion area = windowRegionOf(changed, ratio);
    m_store.beginPaint(area);
    {
        QPainter painter(m_store.paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The whole of every window pixel that was begun is painted (the backing store may have
        // cleared it), from the frame's own pixels, unscaled at whole ratios.
        painter.setClipRegion(area);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_frame.size()) / ratio), m_frame);
    }
    m_store.endPaint();
    m_store.flush(area);
}

}  // namespace vesk
