#pragma once

#include <cstdint>
#include <optional>

namespace vesk {

// The side "alternating" shows.
enum class AlternatingPhase { Temperature, Clock };

// Where a view is in "alternating": the side on screen, its hold, the cross-fade and the
// switches of the ambient breaths. Times are seconds since 1970.
struct AlternationState {
    AlternatingPhase phase = AlternatingPhase::Temperature;
    // Start of the side's hold; in the ambient alternation the reference point of the breaths.
    std::optional<double> phaseStart;
    bool isTransitioning = false;
    std::optional<double> transitionStart;  // of the cross-fade; moved once, at its switch point
    bool contentSwitched = false;           // the cross-fade has passed its switch point
    std::int64_t lastAmbientSwitchCycle = -1;  // breath cycle of the last ambient switch; -1: none
    std::optional<double> lastAmbientSwitchTime;

    void startTransition(double now)
    {
        isTransitioning = true;
        transitionStart = now;
        contentSwitched = false;
    }

    void endTransition()
    {
        isTransitioning = false;
        transitionStart.reset();
        contentSwitched = false;
    }

    // The next breath may switch again, without a black pause first.
    void forgetAmbientSwitches()
    {
        lastAmbientSwitchCycle = -1;
        lastAmbientSwitchTime.reset();
    }

    void switchPhase()
    {
        phase = phase == AlternatingPhase::Temperature ? AlternatingPhase::Clock : AlternatingPhase::Temperature;
    }
};

}  // namespace vesk
