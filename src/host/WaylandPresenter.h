#pragma once

#include "host/Presenter.h"

#include <QImage>
#include <QRegion>
#include <QSize>

#include <memory>
#include <vector>

struct wl_shm;

namespace vesk {

class ShmBuffer;
class WaylandToplevel;

// Puts rendered frames into a toplevel of this process's own Wayland connection, through a
// small pool of full-size buffers in shared memory. Each buffer keeps the frame it last held and
// what changed since; one taken again gets the renderer's changes painted into it and, copied
// from the newest frame, the other pixels changed since it was shown. The compositor is told
// only of what changed since the buffer shown before. A frame waits in its buffer until the compositor's frame callback,
// taking the changes of the frames after it; the callback then shows it.
class WaylandPresenter final : public Presenter {
public:
    WaylandPresenter(WaylandToplevel& toplevel, wl_shm* shm);
    ~WaylandPresenter() override;

    // Device pixels to one of the toplevel's logical pixels.
    void setScale(int scale) { m_scale = scale; }

    bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) override;
    // The compositor takes another frame: shows the one waiting, if any.
    void frameDone();
    // What the buffer of the newest frame holds, all of which the compositor may read (it
    // repaints from it whatever it has to, not only what it was told changed); null before the
    // first frame.
    [[nodiscard]] QImage newestFrame() const;

    static constexpr std::size_t mostBuffers = 3;

private:
    struct Slot;

    void resize(const QSize& size);
    // A buffer the compositor does not hold, a new one while the pool is not full; none when
    // every one is held.
    [[nodiscard]] Slot* freeSlot();
    // Copies into the slot what changed since it held the newest frame and the renderer did not
    // just paint into it (the renderer's pixels owe nothing to those they replace).
    void bringUpToDate(Slot& slot, const QRegion& painted) const;
    void showWaiting();

    WaylandToplevel& m_toplevel;
    wl_shm* m_shm;
    int m_scale = 1;
    QSize m_size;
    std::vector<std::unique_ptr<Slot>> m_slots;
    Slot* m_newest = nullptr;   // holds the newest frame
    Slot* m_waiting = nullptr;  // painted, not shown yet
    QRegion m_unshown;          // changed since the buffer shown last
};

}  // namespace vesk
