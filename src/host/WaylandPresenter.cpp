/*
 * Paints a view's changes into one of a few shared-memory buffers. renderChanges takes the waiting
 * slot or a free one, renders, copies from the newest frame what the slot missed, and marks the
 * painted region stale in the other slots. The toplevel gets the slot at once, or from frameDone
 * if it still waits for a frame callback.
 */
#include "host/WaylandPresenter.h"

#include "host/CoarseRegion.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/View.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandToplevel.h"

#include <cmath>
#include <cstring>

namespace vesk {

namespace {

QSize pixelSizeOf(const View& root)
{
    const Size size = root.bounds().size;
    return {int(std::ceil(size.width)), int(std::ceil(size.height))};
}

std::vector<PixelRect> pixelRectsOf(const QRegion& region)
{
    std::vector<PixelRect> rects;
    rects.reserve(std::size_t(region.rectCount()));
    for (const QRect& rect : region)
        rects.push_back({rect.x(), rect.y(), rect.width(), rect.height()});
    return rects;
}

}  // namespace

// A buffer of the pool with the image the renderer paints into (over the shared memory), and
// what changed in the frames after the one it holds.
struct WaylandPresenter::Slot {
    // Declared before the image, which points into its memory, so it is destroyed after it.
    std::unique_ptr<ShmBuffer> buffer;
    QImage image;
    QRegion stale;
};

WaylandPresenter::WaylandPresenter(WaylandToplevel& toplevel, wl_shm* shm)
    : m_toplevel(toplevel)
    , m_shm(shm)
{}

WaylandPresenter::~WaylandPresenter() = default;

bool WaylandPresenter::renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll)
{
    const QSize size = pixelSizeOf(root);
    if (size.isEmpty())
        return false;
    if (size != m_size) {
        resize(size);
        repaintAll = true;
    }
    if (!repaintAll && !root.treeNeedsComposite())
        return false;
    // A waiting slot has not been given to the toplevel yet, so it can be painted over.
    Slot* slot = m_waiting ? m_waiting : freeSlot();
    if (!slot)
        return false;
    if (!m_newest)
        repaintAll = true;
    if (repaintAll)
        renderer.invalidate();
    if (!renderer.render(root, slot->image))
        return false;
    const QRegion& painted = renderer.paintedRegion();
    // Copied only after the render, when the painted region is known and can be left out. The
    // newest slot itself has missed nothing.
    if (slot != m_newest && m_newest)
        bringUpToDate(*slot, painted);
    slot->stale = QRegion();
    for (const auto& other : m_slots) {
        if (other.get() != slot)
            other->stale += painted;
    }
    m_newest = slot;
    m_waiting = slot;
    // Counts from the buffer shown last, not from what this slot held before, so pixels copied in
    // from frames already shown are not added.
    m_unshown += painted;
    if (!m_toplevel.isWaitingForFrame())
        showWaiting();
    return true;
}

void WaylandPresenter::frameDone()
{
    showWaiting();
}

QImage WaylandPresenter::newestFrame() const
{
    return m_newest ? m_newest->image.copy() : QImage();
}

void WaylandPresenter::resize(const QSize& size)
{
    m_slots.clear();
    // Both pointers lead into the slots just destroyed.
    m_newest = nullptr;
    m_waiting = nullptr;
    m_unshown = QRegion();
    m_size = size;
}

WaylandPresenter::Slot* WaylandPresenter::freeSlot()
{
    for (const auto& slot : m_slots) {
        if (!slot->buffer->isBusy())
            return slot.get();
    }
    if (m_slots.size() >= mostBuffers)
        return nullptr;
    auto buffer = ShmBuffer::create(m_shm, m_size.width(), m_size.height());
    // The caller treats this like a full pool and returns before rendering.
    if (!buffer)
        return nullptr;
    auto slot = std::make_unique<Slot>();
    slot->image
        = QImage(buffer->data(), buffer->width(), buffer->height(), buffer->stride(), QImage::Format_ARGB32_Premultiplied);
    // A new buffer holds no frame yet, so all of it has to be painted or copied in.
    slot->stale = QRect(QPoint(), m_size);
    slot->buffer = std::move(buffer);
    // The vector holds pointers, so m_newest and m_waiting stay valid when it grows.
    m_slots.push_back(std::move(slot));
    return m_slots.back().get();
}

void WaylandPresenter::bringUpToDate(Slot& slot, const QRegion& painted) const
{
    const QImage& newest = m_newest->image;
    // With columns 0 to 99 stale and 0 to 39 just painted, only 40 to 99 are copied.
    for (const QRect& rect : slot.stale.subtracted(painted)) {
        const auto bytes = std::size_t(rect.width()) * 4;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(slot.image.scanLine(y) + rect.x() * 4, newest.constScanLine(y) + rect.x() * 4, bytes);
    }
}

void WaylandPresenter::showWaiting()
{
    if (!m_waiting)
        return;
    m_toplevel.show(*m_waiting->buffer, m_scale, pixelRectsOf(coarsened(m_unshown)));
    m_waiting = nullptr;
    m_unshown = QRegion();
}

}  // namespace vesk
