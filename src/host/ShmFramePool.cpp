/*
 * Hands out frame buffers and brings each up to the newest frame when it is used again. The caller
 * takes a slot, paints into it and reports the region with paintedInto, which fills in what the
 * slot missed. resize() invalidates the slots handed out before.
 */
#include "host/ShmFramePool.h"

#include "platform/wayland/ShmBuffer.h"

#include <algorithm>
#include <cstring>

namespace vesk {

ShmFramePool::ShmFramePool(wl_shm* shm)
    : m_shm(shm)
{}

ShmFramePool::~ShmFramePool() = default;

void ShmFramePool::resize(const QSize& size)
{
    m_slots.clear();
    m_newest = nullptr;
    m_size = size;
}

bool ShmFramePool::canTake() const
{
    return m_slots.size() < mostBuffers
        || std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return !slot->buffer->isBusy(); });
}

ShmFramePool::Slot* ShmFramePool::take()
{
    for (const auto& slot : m_slots) {
        if (!slot->buffer->isBusy())
            return slot.get();
    }
    if (m_slots.size() >= mostBuffers)
        return nullptr;
    auto buffer = ShmBuffer::create(m_shm, m_size.width(), m_size.height());
    if (!buffer)
        return nullptr;
    auto slot = std::make_unique<Slot>();
    slot->image
        = QImage(buffer->data(), buffer->width(), buffer->height(), buffer->stride(), QImage::Format_ARGB32_Premultiplied);
    // A new buffer lacks everything, so its first use copies from the newest frame whatever was
    // not painted.
    slot->stale = QRect(QPoint(), m_size);
    slot->buffer = std::move(buffer);
    // Slots live behind pointers, so those handed out stay valid when the vector grows.
    m_slots.push_back(std::move(slot));
    return m_slots.back().get();
}

void ShmFramePool::paintedInto(Slot& slot, const QRegion& painted)
{
    // The newest slot already holds the frame before. With no newest frame there is nothing to
    // copy, so the first paint must cover the whole buffer.
    if (&slot != m_newest && m_newest)
        bringUpToDate(slot, painted);
    slot.stale = QRegion();
    for (const auto& other : m_slots) {
        if (other.get() != &slot)
            other->stale += painted;
    }
    m_newest = &slot;
}

void ShmFramePool::bringUpToDate(Slot& slot, const QRegion& painted) const
{
    const QImage& newest = m_newest->image;
    // With 10 rows stale and 4 of them just painted, 6 are copied.
    for (const QRect& rect : slot.stale.subtracted(painted)) {
        const auto bytes = std::size_t(rect.width()) * 4;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(slot.image.scanLine(y) + rect.x() * 4, newest.constScanLine(y) + rect.x() * 4, bytes);
    }
}

}  // namespace vesk
