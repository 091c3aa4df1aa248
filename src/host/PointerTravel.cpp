/*
 * Keeps an offset per device and axis, fed by add and read by hasMovedFar, so that the twitches of
 * two devices never add up to one move.
 */
#include "host/PointerTravel.h"

#include <cmath>

namespace vesk {

void PointerTravel::add(int device, int axis, Report report, double pixels)
{
    if (axis < 0 || axis > 1 || !std::isfinite(pixels))
        return;
    Axis& travelled = m_devices[device][std::size_t(axis)];
    if (report == Report::Step) {
        travelled.offset += pixels;
        return;
    }
    if (!travelled.start)
        travelled.start = pixels;
    // Positions 500, then 507 give 0, then 7.
    travelled.offset = pixels - *travelled.start;
}

bool PointerTravel::hasMovedFar() const
{
    for (const auto& [device, axes] : m_devices) {
        // Offsets of 6 and -4 make 10, which is enough.
        if (std::abs(axes[0].offset) + std::abs(axes[1].offset) >= realMoveDistance)
            return true;
    }
    return false;
}

}  // namespace vesk
