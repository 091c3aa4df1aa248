/*
 * Formats an hour and minute, given directly or taken from a moment in local time, as the clock's
 * two strings.
 */
#include "saver/look/ClockText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace vesk {

ClockText ClockText::at(int hour, int minute, bool use24Hour)
{
    char text[32];
    if (use24Hour) {
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
        return {text, ""};
    }
    // Midnight 0:05 reads "12:05" am, 12:05 stays as it is with pm, and 13:05 becomes "1:05".
    int shownHour = hour;
    if (hour == 0)
        shownHour = 12;
    else if (hour > 12)
        shownHour = hour - 12;
    std::snprintf(text, sizeof text, "%d:%02d", shownHour, minute);
    return {text, hour < 12 ? "am" : "pm"};
}

ClockText ClockText::forMoment(double secondsSince1970, bool use24Hour)
{
    // The cast alone would round moments before 1970 towards zero, -0.5 to 0 instead of -1.
    const auto seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm local {};
    localtime_r(&seconds, &local);
    return at(local.tm_hour, local.tm_min, use24Hour);
}

}  // namespace vesk
