#pragma once

#include "saver/settings/WeatherState.h"
#include "saver/view/TimedPart.h"

#include <optional>

namespace vesk {

// When the weather is fetched again: `interval` after the last attempt once a live value came
// in this run, `intervalBeforeLiveValue` after it until then. Nothing is due before a first
// attempt.
class WeatherRefreshSchedule {
public:
    static constexpr double interval = 600;                // seconds
    static constexpr double intervalBeforeLiveValue = 30;  // seconds

    explicit WeatherRefreshSchedule(const WeatherState& weather)
        : m_weather(weather)
    {}

    // The next refresh counts from `now`.
    void noteAttempt(FrameTime now) { m_lastAttempt = now.monotonic; }
    // A retry of the frame loop counts as an attempt; before any attempt there is none to retry.
    void noteRetry(FrameTime now);

    // Whether a refresh is due at `now`; the fetch it brings notes its attempt.
    [[nodiscard]] bool advance(FrameTime now) const;
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const;

private:
    [[nodiscard]] double currentInterval() const;

    const WeatherState& m_weather;
    std::optional<MonotonicTime> m_lastAttempt;
};

static_assert(TimedPart<WeatherRefreshSchedule>);

}  // namespace vesk
