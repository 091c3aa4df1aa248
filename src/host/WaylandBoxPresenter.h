#pragma once

#include "host/ShmFramePool.h"
#include "host/WaylandPresenter.h"
#include "platform/wayland/WaylandSubsurface.h"

#include <QRect>
#include <QRegion>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

struct wl_shm;

namespace vesk {

class ShmBuffer;
class WaylandDisplay;
class WaylandToplevel;

// Shows a frame as its backdrop, a buffer of one pixel that the toplevel stretches over the
// output, and a subsurface over the box of what lies above the backdrop, in buffers of the box's
// size from a small pool. The box follows its content: a move of it all by whole logical pixels
// is a move of the subsurface, and paints no pixel; a change inside it paints only what changed.
// The toplevel's commit shows the backdrop, the box's buffer and its place together.
class WaylandBoxPresenter final : public WaylandPresenter {
public:
    // The toplevel must be able to stretch a buffer, and the display have subsurfaces.
    WaylandBoxPresenter(WaylandToplevel& toplevel, const WaylandDisplay& display);
    ~WaylandBoxPresenter() override;

    void setScale(int scale) override;
    bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) override;
    void frameDone() override;
    [[nodiscard]] QImage newestFrame() const override;

    // How much larger than its content (its box on the scale's grid) a box may stay, in each
    // direction, before it is made anew at the content's size.
    static constexpr int slackPixels = 2;

private:
    void reset(const QSize& frameSize);
    // Where the box of `content` goes: on the grid of the scale, within the frame.
    [[nodiscard]] QRect placeBox(const QRect& content) const;
    [[nodiscard]] QRect alignedToScale(const QRect& rect) const;
    [[nodiscard]] ShmBuffer* freeBackdropBuffer();
    void showWaiting();

    WaylandToplevel& m_toplevel;
    wl_shm* m_shm;
    WaylandSubsurface m_subsurface;
    ShmFramePool m_pool;
    std::vector<std::unique_ptr<ShmBuffer>> m_backdropBuffers;
    int m_scale = 1;
    QSize m_frameSize;

    // The newest frame.
    QRgb m_backdrop = 0;
    QRect m_box;      // in frame pixels; empty when nothing lies above the backdrop
    QRect m_content;  // what lies above the backdrop

    // What the compositor has not been given yet.
    bool m_waiting = false;
    ShmFramePool::Slot* m_waitingSlot = nullptr;
    QRegion m_unshown;  // of the box, since the buffer shown last
    std::optional<QRgb> m_shownBackdrop;
    bool m_boxShown = false;
};

}  // namespace vesk
