#pragma once

#include "saver/settings/WeatherState.h"
#include "saver/view/TimedPart.h"

#include <cstdint>
#include <optional>

namespace vesk {

// "Alternating": the temperature and the clock take turns. Each side is held a minute, then
// the content fades out, the sides switch in the dark and the other fades in; in the ambient
// mode the sides switch at the dark point of every breath instead. The temperature side waits,
// dark, for the first value.
class Alternation {
public:
    static constexpr double holdDuration = 60;       // seconds
    static constexpr double fadeOutDuration = 6;     // seconds
    static constexpr double fadeInDuration = 6;      // seconds
    static constexpr double switchBlackHold = 0.45;  // seconds of black after an ambient switch

    enum class Side { Temperature, Clock };

    // What a frame of the alternation changes.
    struct Step {
        bool sideChanged = false;       // the other side is to be laid out, and counts as faded in
        bool crossFadeEnded = false;    // the content counts as faded in
        std::optional<double> opacity;  // none: the alternation leaves the content's opacity alone
    };

    explicit Alternation(const WeatherState& weather)
        : m_weather(weather)
    {}

    // Whether the display mode is "alternating", and whether the ambient mode is on; every
    // frame tells, so that nextChange answers for the mode of the last frame.
    void setMode(bool alternating, bool ambient);

    [[nodiscard]] Step advance(FrameTime now);
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const;

    [[nodiscard]] Side side() const { return m_side; }
    void switchSide();
    [[nodiscard]] bool isCrossFading() const { return m_crossFadeStart.has_value(); }
    // While it cross-fades, and in the ambient alternation, the opacity is the alternation's.
    [[nodiscard]] bool setsOpacity() const { return isCrossFading() || (m_alternating && m_ambient); }

    // The temperature side, held from `now` when a value is known, else from the first value.
    void restart(FrameTime now);
    // The first value starts the temperature side's hold when none runs.
    void holdFromFirstValue(FrameTime now);
    // No side is held; the next frame of "alternating" starts with the temperature.
    void stopHolding() { m_holdStart.reset(); }
    void endCrossFade();
    // The next breath may switch again, without a black pause first.
    void forgetAmbientSwitches();

private:
    [[nodiscard]] Step crossFade(FrameTime now);
    [[nodiscard]] Step breathe(FrameTime now);
    [[nodiscard]] bool waitsForWeather() const { return m_side == Side::Temperature && !m_weather.currentTemperature; }

    const WeatherState& m_weather;
    bool m_alternating = false;
    bool m_ambient = false;
    Side m_side = Side::Temperature;
    // Start of the side's hold; in the ambient alternation the reference point of the breaths.
    std::optional<MonotonicTime> m_holdStart;
    std::optional<MonotonicTime> m_crossFadeStart;  // moved once, at its switch point
    bool m_crossFadeSwitched = false;
    std::int64_t m_lastAmbientSwitchCycle = -1;  // breath cycle of the last ambient switch; -1: none
    std::optional<MonotonicTime> m_lastAmbientSwitchTime;
};

static_assert(TimedPart<Alternation>);

}  // namespace vesk
