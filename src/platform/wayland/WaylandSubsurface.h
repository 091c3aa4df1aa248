#pragma once

#include "platform/wayland/PixelRect.h"

#include <cstdint>
#include <vector>

struct wl_compositor;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace vesk {

class ShmBuffer;

// An opaque surface over a part of its parent's. It is synchronized: what it is given waits for
// the parent's next commit, so that a new buffer, a new place and the parent's own new state show
// in the same frame (a move of the content with a change inside it never shows half done).
class WaylandSubsurface {
public:
    WaylandSubsurface(
        wl_compositor* compositor, std::uint32_t compositorVersion, wl_subcompositor* subcompositor, wl_surface* parent);
    ~WaylandSubsurface();
    WaylandSubsurface(const WaylandSubsurface&) = delete;
    WaylandSubsurface& operator=(const WaylandSubsurface&) = delete;

    // Attaches the buffer, of `scale` pixels to a logical one, with the changed pixels; the
    // buffer is busy from then on.
    void show(ShmBuffer& buffer, int scale, const std::vector<PixelRect>& changed);
    // Shows nothing until the next buffer.
    void hide();
    // Its top-left corner in the parent's logical pixels.
    void place(int x, int y);

private:
    wl_compositor* m_compositor;
    std::uint32_t m_compositorVersion;
    wl_surface* m_surface = nullptr;
    wl_subsurface* m_subsurface = nullptr;
    int m_scale = 1;
    int m_x = 0;
    int m_y = 0;
    int m_opaqueWidth = 0;
    int m_opaqueHeight = 0;
};

}  // namespace vesk
