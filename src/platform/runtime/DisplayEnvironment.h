#pragma once

#include <optional>
#include <string>

namespace vesk {

// The variables that tell a program where to show its windows.
struct DisplayEnvironment {
    std::optional<std::string> display;         // DISPLAY: an X server
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY: a Wayland compositor
    std::optional<std::string> qtPlatform;      // QT_QPA_PLATFORM: Qt's platforms to try, ';'-separated

    [[nodiscard]] static DisplayEnvironment ofThisProcess();

    // Whether one of the Qt platforms to be tried can start: xcb needs DISPLAY, wayland needs
    // WAYLAND_DISPLAY, others (offscreen, vnc, ...) need neither. Without QT_QPA_PLATFORM Qt
    // tries both. Qt ends the process when none can start; this is asked first.
    [[nodiscard]] bool offersADisplay() const;
};

}  // namespace vesk
