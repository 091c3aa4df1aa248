#include "host/BackingStorePresenter.h"

#include "host/CoarseRegion.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/View.h"

#include <QPainter>
#include <QWindow>

#include <cmath>

namespace vesk {

namespace {

// The area in window coordinates that covers `changed`, in device pixels.
QRegion windowRegionOf(const QRegion& changed, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1)
        return changed;
    QRegion area;
    for (const QRect& rect : changed) {
        const int left = int(std::floor(rect.x() / devicePixelRatio));
        const int top = int(std::floor(rect.y() / devicePixelRatio));
        const int right = int(std::ceil((rect.x() + rect.width()) / devicePixelRatio));
        const int bottom = int(std::ceil((rect.y() + rect.height()) / devicePixelRatio));
        area += QRect(left, top, right - left, bottom - top);
    }
    return area;
}

}  // namespace

BackingStorePresenter::BackingStorePresenter(QWindow& window)
    : m_window(window)
    , m_store(&window)
{}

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
    const QRegion area = windowRegionOf(coarsened(changed), ratio);
    m_store.beginPaint(area);
    {
        QPainter painter(m_store.paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The whole of every window pixel that was begun is painted (the backing store may have
        // cleared it), each from the frame's own pixels, unscaled at whole ratios. Rectangle by
        // rectangle: Qt spreads one large drawing over threads, whatever its clip.
        for (const QRect& rect : area) {
            const QRectF pixels(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio);
            painter.drawImage(QRectF(rect), m_frame, pixels);
        }
    }
    m_store.endPaint();
    m_store.flush(area);
}

}  // namespace vesk
