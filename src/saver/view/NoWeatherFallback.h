#pragma once

#include "saver/settings/WeatherState.h"
#include "saver/view/BackgroundFade.h"
#include "saver/view/TimedPart.h"

namespace vesk {

// The clock with a hint, shown in place of a temperature that did not come within `wait` of
// the background fade's start, until the first value replaces it.
class NoWeatherFallback {
public:
    static constexpr double wait = 10;  // seconds after the background fade's start

    enum class Step {
        Off,    // nothing to show
        Due,    // no value came in time: it may begin, unless the clock shows anyway
        Shown,  // it shows, and no value came yet
        Ended,  // the first value came: it is off again, and the value takes its place
    };

    NoWeatherFallback(const BackgroundFade& background, const WeatherState& weather)
        : m_background(background)
        , m_weather(weather)
    {}

    [[nodiscard]] Step advance(FrameTime now);
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const;

    void begin() { m_isShown = true; }
    // Off until a frame finds it due again.
    void cancel() { m_isShown = false; }
    [[nodiscard]] bool isShown() const { return m_isShown; }
    // The wait is over: whatever shows, shows in full.
    [[nodiscard]] bool waitIsOver(FrameTime now) const;

private:
    const BackgroundFade& m_background;
    const WeatherState& m_weather;
    bool m_isShown = false;
};

static_assert(TimedPart<NoWeatherFallback>);

}  // namespace vesk
