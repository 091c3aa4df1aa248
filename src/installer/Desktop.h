#pragma once

#include <optional>
#include <string>

namespace vesk {

// The kind of desktop the installer runs on: XScreenSaver, which the installer sets up, runs
// only on X11.
enum class Desktop { X11, Wayland };

// A Wayland compositor names its socket in WAYLAND_DISPLAY for every program it starts, even
// one started from a console (where XDG_SESSION_TYPE says "tty"): that value, unset or empty
// on X11.
[[nodiscard]] Desktop desktopOf(const std::optional<std::string>& waylandDisplay);

}  // namespace vesk
