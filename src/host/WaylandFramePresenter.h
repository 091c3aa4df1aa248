#pragma once

#include "host/ShmFramePool.h"
#include "host/WaylandPresenter.h"

#include <QRegion>
#include <QSize>

struct wl_shm;

namespace vesk {

class WaylandToplevel;

// Shows every frame whole, in a buffer of the toplevel's size from a small pool (for a compositor
// without subsurfaces or viewports). The compositor is told only of what changed since the
// buffer shown before.
class WaylandFramePresenter final : public WaylandPresenter {
public:
    WaylandFramePresenter(WaylandToplevel& toplevel, wl_shm* shm);

    void setScale(int scale) override { m_scale = scale; }
    bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) override;
    void frameDone() override;
    [[nodiscard]] QImage newestFrame() const override;

private:
    void showWaiting();

    WaylandToplevel& m_toplevel;
    int m_scale = 1;
    ShmFramePool m_pool;
    ShmFramePool::Slot* m_waiting = nullptr;  // painted, not shown yet
    QRegion m_unshown;                        // changed since the buffer shown last
};

}  // namespace vesk
