#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstddef>
#include <memory>
#include <vector>

struct wl_shm;

namespace vesk {

class ShmBuffer;

// A small pool of buffers of one size in memory shared with the compositor. Each keeps the
// frame it last held and what changed in the frames after it; one taken again gets, copied from
// the newest frame, the pixels changed since it held a frame that the renderer did not just
// paint (the renderer's pixels owe nothing to those they replace).
class ShmFramePool {
public:
    struct Slot {
        std::unique_ptr<ShmBuffer> buffer;
        QImage image;  // over the buffer's memory
        QRegion stale;
    };

    static constexpr std::size_t mostBuffers = 3;

    explicit ShmFramePool(wl_shm* shm);
    ~ShmFramePool();
    ShmFramePool(const ShmFramePool&) = delete;
    ShmFramePool& operator=(const ShmFramePool&) = delete;

    [[nodiscard]] const QSize& size() const { return m_size; }
    // Drops every buffer; the next are of `size`.
    void resize(const QSize& size);
    // Whether a buffer can be taken now.
    [[nodiscard]] bool canTake() const;
    // A buffer the compositor does not hold, a new one while the pool is not full; none when
    // every one is held or the memory cannot be had.
    [[nodiscard]] Slot* take();
    // The renderer painted `painted` of the newest frame into the slot: its other stale pixels
    // come from the frame before, and the other buffers lack those pixels from now on.
    void paintedInto(Slot& slot, const QRegion& painted);
    // Holds the newest frame; null before the first.
    [[nodiscard]] const Slot* newest() const { return m_newest; }

private:
    void bringUpToDate(Slot& slot, const QRegion& painted) const;

    wl_shm* m_shm;
    QSize m_size;
    std::vector<std::unique_ptr<Slot>> m_slots;
    Slot* m_newest = nullptr;
};

}  // namespace vesk
