#include "saver/view/ClockMinute.h"

#include <cmath>
#include <ctime>

namespace vesk {

namespace {

// The minute (0…59) of `now` in the local time zone.
std::int64_t localMinute(FrameTime now)
{
    const auto seconds = static_cast<std::time_t>(std::floor(now));
    std::tm local {};
    localtime_r(&seconds, &local);
    return local.tm_min;
}

}  // namespace

bool ClockMinute::advance(FrameTime now)
{
    const std::int64_t minute = localMinute(now);
    if (minute == m_drawnMinute)
        return false;
    m_drawnMinute = minute;
    return true;
}

// The start of the minute after `now`: local minutes change with the UTC ones in every zone
// whose offset is whole minutes, and a jump is seen within the host's longest sleep anyway.
FrameTime ClockMinute::nextChange(FrameTime now) const
{
    return m_clockIsLaidOut ? (std::floor(now / 60) + 1) * 60 : never;
}

void ClockMinute::noteDrawn(FrameTime now)
{
    m_drawnMinute = localMinute(now);
}

}  // namespace vesk
