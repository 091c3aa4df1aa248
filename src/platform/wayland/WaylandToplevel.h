#pragma once

#include "platform/wayland/PixelRect.h"

#include <cstdint>
#include <functional>
#include <vector>

struct wl_callback;
struct wl_compositor;
struct wl_output;
struct wl_surface;
struct wp_viewport;
struct wp_viewporter;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct wl_array;

namespace vesk {

class ShmBuffer;

// An xdg-shell toplevel fullscreen on one output, opaque, with no decorations. Nothing is
// attached before the compositor's first configure; a frame callback follows every commit, and
// the next should wait for it. With a viewporter it can show a buffer of one pixel stretched over
// all of it.
class WaylandToplevel {
public:
    struct Events {
        std::function<void()> configured;  // the size may have changed
        std::function<void()> frameDone;   // the compositor would take the next buffer
        std::function<void()> closed;      // the compositor asks the toplevel to go
    };

    WaylandToplevel(wl_compositor* compositor, std::uint32_t compositorVersion, xdg_wm_base* shell, wl_output* output,
        Events events, wp_viewporter* viewporter = nullptr);
    ~WaylandToplevel();
    WaylandToplevel(const WaylandToplevel&) = delete;
    WaylandToplevel& operator=(const WaylandToplevel&) = delete;

    [[nodiscard]] bool isConfigured() const { return m_configured; }
    // The size the compositor asked for, in logical pixels; 0 where it leaves that to the client.
    [[nodiscard]] int configuredWidth() const { return m_width; }
    [[nodiscard]] int configuredHeight() const { return m_height; }
    [[nodiscard]] bool isWaitingForFrame() const { return m_frameCallback != nullptr; }
    [[nodiscard]] wl_surface* surface() const { return m_surface; }
    [[nodiscard]] bool canStretch() const { return m_viewport != nullptr; }

    // Attaches the buffer, of `scale` pixels to a logical one, tells the compositor the changed
    // pixels and commits; the buffer is busy from then on.
    void show(ShmBuffer& buffer, int scale, const std::vector<PixelRect>& changed);
    // Attaches the buffer, stretched over the toplevel's logical size, without committing (only
    // where it can stretch); the buffer is busy from then on.
    void attachStretched(ShmBuffer& buffer, int logicalWidth, int logicalHeight);
    // Applies what was attached to it and its subsurfaces, and asks for a frame callback.
    void commit();

private:
    static void toplevelConfigured(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*);
    static void toplevelClosed(void* data, xdg_toplevel*);
    static void surfaceConfigured(void* data, xdg_surface* surface, std::uint32_t serial);
    static void frameDone(void* data, wl_callback* callback, std::uint32_t);
    void markOpaque(int logicalWidth, int logicalHeight);

    wl_compositor* m_compositor;
    std::uint32_t m_compositorVersion;
    Events m_events;
    wl_surface* m_surface = nullptr;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    wp_viewport* m_viewport = nullptr;
    wl_callback* m_frameCallback = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    int m_scale = 1;
    int m_opaqueWidth = 0;
    int m_opaqueHeight = 0;
    int m_stretchedWidth = 0;
    int m_stretchedHeight = 0;
    bool m_configured = false;
};

}  // namespace vesk
