#pragma once

#include "platform/runtime/DisplayEnvironment.h"

namespace vesk {

// The kind of desktop the installer runs on: XScreenSaver, which the installer sets up, runs
// only on X11.
enum class Desktop {
    X11,
    Wayland,
    None,  // no display at all (a console, a remote shell): only --apply can run
};

// A Wayland compositor names its socket in WAYLAND_DISPLAY for every program it starts, even
// one started from a console (where XDG_SESSION_TYPE says "tty"), and an X server its display
// in DISPLAY; an XWayland client has both and is on Wayland. Unset and empty mean the same.
[[nodiscard]] Desktop desktopOf(const DisplayEnvironment& environment);

}  // namespace vesk
