#pragma once

#include <string>

namespace vesk {

// What the clock shows for a time of day.
struct ClockText {
    std::string time;    // "7:05" in 12-hour mode, "07:05" in 24-hour mode
    std::string period;  // "am" or "pm"; empty in 24-hour mode

    [[nodiscard]] static ClockText at(int hour, int minute, bool use24Hour);
    // The local time of day at that moment (seconds since 1970).
    [[nodiscard]] static ClockText forMoment(double secondsSince1970, bool use24Hour);
};

}  // namespace vesk
