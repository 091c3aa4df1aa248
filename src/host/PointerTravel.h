#pragma once

#include <array>
#include <map>
#include <optional>

namespace vesk {

// How far each pointing device has moved the pointer, from the device's own reports: a pointer
// that the server put elsewhere (a warp when outputs are rearranged) travelled nowhere.
class PointerTravel {
public:
    // A device reports steps on a relative axis (a mouse), positions on an absolute one (a
    // tablet, a touch screen, a synthesised pointer).
    enum class Report { Step, Position };
    // A move shorter than this (x plus y, in pixels) is a twitch, not a user.
    static constexpr double realMoveDistance = 10;

    // One report of `device` on `axis` (0 is x, 1 is y), in pixels; a device's first position
    // on an axis is where it started.
    void add(int device, int axis, Report report, double pixels);
    // Whether some device is now at least realMoveDistance away from where it started.
    [[nodiscard]] bool hasMovedFar() const;

private:
    struct Axis {
        std::optional<double> start;
        double offset = 0;
    };

    std::map<int, std::array<Axis, 2>> m_devices;
};

}  // namespace vesk
