/*
 * Paints a view's changes into a pooled shared-memory buffer and hands it to the toplevel, at once
 * or, while that waits for a frame callback, from frameDone. Until then the slot stays in
 * m_waiting, later paints go into the same slot, and m_unshown gathers what they changed.
 */
#include "host/WaylandFramePresenter.h"

#include "host/CoarseRegion.h"
#include "host/WaylandBufferRects.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/View.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandToplevel.h"

namespace vesk {

WaylandFramePresenter::WaylandFramePresenter(WaylandToplevel& toplevel, wl_shm* shm)
    : m_toplevel(toplevel)
    , m_pool(shm)
{}

bool WaylandFramePresenter::renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll)
{
    const QSize size = framePixelSize(root);
    if (size.isEmpty())
        return false;
    if (size != m_pool.size()) {
        m_pool.resize(size);
        // The waiting slot and its region belong to the old size, so neither may reach the
        // toplevel any more.
        m_waiting = nullptr;
        m_unshown = QRegion();
        repaintAll = true;
    }
    if (!repaintAll && !root.treeNeedsComposite())
        return false;
    ShmFramePool::Slot* slot = m_waiting ? m_waiting : m_pool.take();
    if (!slot)
        return false;
    // Without a newest frame there is no earlier picture to build on, so the whole view is
    // painted.
    if (repaintAll || !m_pool.newest())
        renderer.invalidate();
    if (!renderer.render(root, slot->image))
        return false;
    m_pool.paintedInto(*slot, renderer.paintedRegion());
    m_waiting = slot;
    m_unshown += renderer.paintedRegion();
    if (!m_toplevel.isWaitingForFrame())
        showWaiting();
    return true;
}

void WaylandFramePresenter::frameDone()
{
    showWaiting();
}

QImage WaylandFramePresenter::newestFrame() const
{
    return m_pool.newest() ? m_pool.newest()->image.copy() : QImage();
}

void WaylandFramePresenter::showWaiting()
{
    if (!m_waiting)
        return;
    m_toplevel.show(*m_waiting->buffer, m_scale, pixelRectsOf(coarsened(m_unshown)));
    m_waiting = nullptr;
    m_unshown = QRegion();
}

}  // namespace vesk
