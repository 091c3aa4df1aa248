/*
 * Sends two hints that spare the compositor work: which part of a surface changed and which part
 * is opaque. Both are pending surface state, which takes effect with the next wl_surface_commit.
 */
#include "platform/wayland/SurfaceState.h"

#include <wayland-client.h>

namespace vesk {

namespace {

// The smallest rectangle of logical pixels that covers `rect` of a buffer of that scale.
PixelRect logicalRectOf(const PixelRect& rect, int scale)
{
    const int left = rect.x / scale;
    const int top = rect.y / scale;
    // Left and top round down while right and bottom round up, so partly covered logical pixels
    // are included. At scale 2, x 3 and width 4 give left 1, right 4 and width 3.
    const int right = (rect.x + rect.width + scale - 1) / scale;
    const int bottom = (rect.y + rect.height + scale - 1) / scale;
    return {left, top, right - left, bottom - top};
}

}  // namespace

void damageSurface(wl_surface* surface, std::uint32_t surfaceVersion, const PixelRect& rect, int scale)
{
    if (surfaceVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(surface, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    const PixelRect logical = logicalRectOf(rect, scale);
    wl_surface_damage(surface, logical.x, logical.y, logical.width, logical.height);
}

void setOpaqueSize(wl_compositor* compositor, wl_surface* surface, int logicalWidth, int logicalHeight)
{
    wl_region* region = wl_compositor_create_region(compositor);
    wl_region_add(region, 0, 0, logicalWidth, logicalHeight);
    wl_surface_set_opaque_region(surface, region);
    // The compositor copies the region when it is set, so it can be destroyed at once.
    wl_region_destroy(region);
}

}  // namespace vesk
