#pragma once

#include "platform/wayland/PixelRect.h"

#include <cstdint>

struct wl_compositor;
struct wl_surface;

namespace vesk {

// Tells the compositor that `rect` of the buffer attached to `surface`, of `scale` pixels to a
// logical one, changed: in buffer pixels where the surface takes them (version 4), in the
// logical pixels that cover them before.
void damageSurface(wl_surface* surface, std::uint32_t surfaceVersion, const PixelRect& rect, int scale);

// The compositor need not draw what lies under the surface's logical rectangle from (0, 0).
void setOpaqueSize(wl_compositor* compositor, wl_surface* surface, int logicalWidth, int logicalHeight);

}  // namespace vesk
