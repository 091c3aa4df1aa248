#pragma once

#include "platform/view/TimingCurve.h"

namespace vesk {

// A change of a view's alpha over time along a timing curve. It keeps no timer: its owner
// reads `alphaAt(now)` from its frame callback, so it runs on whatever clock the owner has.
struct AlphaAnimation {
    double fromAlpha = 0;
    double toAlpha = 1;
    double startTime = 0;  // seconds since 1970
    double duration = 0;   // seconds
    TimingCurve curve = TimingCurve::linear();

    [[nodiscard]] double alphaAt(double now) const;
    [[nodiscard]] bool isFinishedAt(double now) const { return now >= startTime + duration; }
};

}  // namespace vesk
