#include "saver/view/ClockMinute.h"

#include <cmath>
#include <ctime>

namespace vesk {

namespace {

// Minutes since 1970 on the local clock: it differs whenever the hours and minutes read do.
std::int64_t localMinute(FrameTime now)
{
    const auto seconds = static_cast<std::time_t>(std::floor(now.wall));
    std::tm local {};
    localtime_r(&seconds, &local);
    return static_cast<std::int64_t>(std::floor((static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff)) / 60));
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

// The start of the wall clock's next minute: local minutes change with the UTC ones in every
// zone whose offset is whole minutes, and a jump is seen within the host's longest sleep anyway.
MonotonicTime ClockMinute::nextChange(FrameTime now) const
{
    if (!m_clockIsLaidOut)
        return never;
    return now.monotonic + ((std::floor(now.wall / 60) + 1) * 60 - now.wall);
}

void ClockMinute::noteDrawn(FrameTime now)
{
    m_drawnMinute = localMinute(now);
}

}  // namespace vesk
