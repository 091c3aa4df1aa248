/*
 * Runs the life of a fullscreen window: the constructor asks for it, the compositor answers with a
 * size, and only then may buffers be attached. show() attaches and commits in one step;
 * attachStretched() leaves the commit to the caller, so that subsurface changes can join the same
 * frame. Each commit() requests a frame callback, whose arrival ends isWaitingForFrame() and tells
 * the owner.
 */
#include "platform/wayland/WaylandToplevel.h"

#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/SurfaceState.h"

#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <utility>

namespace vesk {

WaylandToplevel::WaylandToplevel(wl_compositor* compositor, std::uint32_t compositorVersion, xdg_wm_base* shell,
    wl_output* output, Events events, wp_viewporter* viewporter)
    : m_compositor(compositor)
    , m_compositorVersion(compositorVersion)
    , m_events(std::move(events))
{
    static const xdg_surface_listener surfaceListener = {.configure = &WaylandToplevel::surfaceConfigured};
    // The null slots belong to events newer than the xdg-shell version that WaylandDisplay binds.
    static const xdg_toplevel_listener toplevelListener = {
        .configure = &WaylandToplevel::toplevelConfigured,
        .close = &WaylandToplevel::toplevelClosed,
        .configure_bounds = nullptr,
        .wm_capabilities = nullptr,
    };
    m_surface = wl_compositor_create_surface(compositor);
    if (viewporter)
        m_viewport = wp_viewporter_get_viewport(viewporter, m_surface);
    m_xdgSurface = xdg_wm_base_get_xdg_surface(shell, m_surface);
    xdg_surface_add_listener(m_xdgSurface, &surfaceListener, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdgSurface);
    xdg_toplevel_add_listener(m_toplevel, &toplevelListener, this);
    xdg_toplevel_set_title(m_toplevel, "vesk");
    xdg_toplevel_set_app_id(m_toplevel, "vesk-saver");
    xdg_toplevel_set_fullscreen(m_toplevel, output);
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(m_surface);
}

WaylandToplevel::~WaylandToplevel()
{
    // A callback left alive would later call frameDone() with the address of a destroyed object.
    if (m_frameCallback)
        wl_callback_destroy(m_frameCallback);
    // xdg-shell wants the role object destroyed before its xdg_surface, and that before the
    // wl_surface.
    xdg_toplevel_destroy(m_toplevel);
    xdg_surface_destroy(m_xdgSurface);
    if (m_viewport)
        wp_viewport_destroy(m_viewport);
    wl_surface_destroy(m_surface);
}

void WaylandToplevel::show(ShmBuffer& buffer, int scale, const std::vector<PixelRect>& changed)
{
    // The caller must wait for isConfigured(), since xdg-shell forbids a buffer before the first
    // configure is acknowledged. Where the compositor is too old for a buffer scale, m_scale stays
    // 1 and the rest works with that.
    if (scale != m_scale && m_compositorVersion >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(m_surface, scale);
        m_scale = scale;
    }
    markOpaque(buffer.width() / m_scale, buffer.height() / m_scale);
    wl_surface_attach(m_surface, buffer.get(), 0, 0);
    for (const PixelRect& rect : changed)
        damageSurface(m_surface, m_compositorVersion, rect, m_scale);
    buffer.markAttached();
    commit();
}

void WaylandToplevel::attachStretched(ShmBuffer& buffer, int logicalWidth, int logicalHeight)
{
    // Without a viewport nothing is attached and the buffer is not marked, so a caller asks
    // canStretch() first.
    if (!m_viewport)
        return;
    // A buffer's size must be a multiple of its scale, which one pixel at scale 2 is not. No
    // version check is needed: m_scale differs from 1 only after show() found the request
    // available.
    if (m_scale != 1) {
        wl_surface_set_buffer_scale(m_surface, 1);
        m_scale = 1;
    }
    if (logicalWidth != m_stretchedWidth || logicalHeight != m_stretchedHeight) {
        // The destination must be positive. A configured size can be 0, so the caller has to put a
        // real size in its place.
        wp_viewport_set_destination(m_viewport, logicalWidth, logicalHeight);
        m_stretchedWidth = logicalWidth;
        m_stretchedHeight = logicalHeight;
    }
    markOpaque(logicalWidth, logicalHeight);
    wl_surface_attach(m_surface, buffer.get(), 0, 0);
    // Before version 4 damage is in the surface's logical pixels, which the stretch made many.
    if (m_compositorVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(m_surface, 0, 0, buffer.width(), buffer.height());
    else
        wl_surface_damage(m_surface, 0, 0, logicalWidth, logicalHeight);
    buffer.markAttached();
}

void WaylandToplevel::commit()
{
    static const wl_callback_listener frameListener = {.done = &WaylandToplevel::frameDone};
    // Only the newest commit is waited for: a second commit before the frame event replaces the
    // callback, and the first never reports.
    if (m_frameCallback)
        wl_callback_destroy(m_frameCallback);
    // The frame request is part of the pending state, so it has to come before the commit it
    // belongs to.
    m_frameCallback = wl_surface_frame(m_surface);
    wl_callback_add_listener(m_frameCallback, &frameListener, this);
    wl_surface_commit(m_surface);
}

// The compositor need not draw what lies under an opaque surface.
void WaylandToplevel::markOpaque(int logicalWidth, int logicalHeight)
{
    // The region is in logical pixels and persists across commits, so it is sent only when the
    // size changes.
    if (logicalWidth == m_opaqueWidth && logicalHeight == m_opaqueHeight)
        return;
    setOpaqueSize(m_compositor, m_surface, logicalWidth, logicalHeight);
    m_opaqueWidth = logicalWidth;
    m_opaqueHeight = logicalHeight;
}

void WaylandToplevel::toplevelConfigured(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*)
{
    auto* self = static_cast<WaylandToplevel*>(data);
    // This size is only half of a configure; it takes effect when surfaceConfigured() closes the
    // sequence.
    self->m_pendingWidth = width;
    self->m_pendingHeight = height;
}

void WaylandToplevel::toplevelClosed(void* data, xdg_toplevel*)
{
    auto* self = static_cast<WaylandToplevel*>(data);
    if (self->m_events.closed)
        self->m_events.closed();
}

void WaylandToplevel::surfaceConfigured(void* data, xdg_surface* surface, std::uint32_t serial)
{
    auto* self = static_cast<WaylandToplevel*>(data);
    // The acknowledgement goes out before the callback, because the owner may draw and commit
    // there, and that commit must follow the acknowledgement of the size it answers.
    xdg_surface_ack_configure(surface, serial);
    self->m_width = self->m_pendingWidth;
    self->m_height = self->m_pendingHeight;
    self->m_configured = true;
    if (self->m_events.configured)
        self->m_events.configured();
}

void WaylandToplevel::frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* self = static_cast<WaylandToplevel*>(data);
    wl_callback_destroy(callback);
    // Cleared before the owner hears of it: a commit() from the callback would otherwise destroy
    // the finished callback a second time, and clearing afterwards would lose the new one.
    self->m_frameCallback = nullptr;
    if (self->m_events.frameDone)
        self->m_events.frameDone();
}

}  // namespace vesk
