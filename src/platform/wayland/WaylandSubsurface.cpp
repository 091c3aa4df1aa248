/*
 * Manages a child surface that shows buffers at a place within its parent. Buffer, scale, opaque
 * region and position all become visible with the parent's commit, so a caller uses show(), hide()
 * and place() first and commits the parent last. Values already sent are remembered and not sent
 * again.
 */
#include "platform/wayland/WaylandSubsurface.h"

#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/SurfaceState.h"

#include <wayland-client.h>

namespace vesk {

WaylandSubsurface::WaylandSubsurface(
    wl_compositor* compositor, std::uint32_t compositorVersion, wl_subcompositor* subcompositor, wl_surface* parent)
    : m_compositor(compositor)
    , m_compositorVersion(compositorVersion)
{
    m_surface = wl_compositor_create_surface(compositor);
    m_subsurface = wl_subcompositor_get_subsurface(subcompositor, m_surface, parent);
    // Input goes to the parent, whose pointer and keyboard end the saver.
    wl_region* none = wl_compositor_create_region(compositor);
    // By default a surface takes input everywhere; the empty region lets it through. The surface
    // copies the region, which can therefore be destroyed at once.
    wl_surface_set_input_region(m_surface, none);
    wl_region_destroy(none);
}

WaylandSubsurface::~WaylandSubsurface()
{
    wl_subsurface_destroy(m_subsurface);
    wl_surface_destroy(m_surface);
}

void WaylandSubsurface::show(ShmBuffer& buffer, int scale, const std::vector<PixelRect>& changed)
{
    // Before version 3 there is no buffer scale, so m_scale stays 1 and the sizes below follow
    // what is in effect: 800 pixels at scale 2 are 400 logical ones, or 800 there.
    if (scale != m_scale && m_compositorVersion >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(m_surface, scale);
        m_scale = scale;
    }
    const int width = buffer.width() / m_scale;
    const int height = buffer.height() / m_scale;
    if (width != m_opaqueWidth || height != m_opaqueHeight) {
        setOpaqueSize(m_compositor, m_surface, width, height);
        m_opaqueWidth = width;
        m_opaqueHeight = height;
    }
    wl_surface_attach(m_surface, buffer.get(), 0, 0);
    for (const PixelRect& rect : changed)
        damageSurface(m_surface, m_compositorVersion, rect, m_scale);
    wl_surface_commit(m_surface);
    buffer.markAttached();
}

void WaylandSubsurface::hide()
{
    wl_surface_attach(m_surface, nullptr, 0, 0);
    wl_surface_commit(m_surface);
}

void WaylandSubsurface::place(int x, int y)
{
    // The protocol starts a subsurface at (0, 0), as these fields do, so a first place(0, 0)
    // rightly sends nothing.
    if (x == m_x && y == m_y)
        return;
    wl_subsurface_set_position(m_subsurface, x, y);
    m_x = x;
    m_y = y;
}

}  // namespace vesk
