/*
 * Works out when the next weather fetch is due from the last attempt and the current interval. An
 * attempt at second 100 is due again at 130, or at 700 once a live value has come.
 */
#include "saver/view/WeatherRefreshSchedule.h"

namespace vesk {

void WeatherRefreshSchedule::noteRetry(FrameTime now)
{
    if (m_lastAttempt)
        m_lastAttempt = now.monotonic;
}

bool WeatherRefreshSchedule::advance(FrameTime now) const
{
    return m_lastAttempt && now.monotonic - *m_lastAttempt >= currentInterval();
}

MonotonicTime WeatherRefreshSchedule::nextChange(FrameTime) const
{
    return m_lastAttempt ? *m_lastAttempt + currentInterval() : never;
}

double WeatherRefreshSchedule::currentInterval() const
{
    return m_weather.weatherReceivedTime ? interval : intervalBeforeLiveValue;
}

}  // namespace vesk
