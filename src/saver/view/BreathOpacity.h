#pragma once

#include <cmath>
#include <numbers>

namespace vesk {

inline constexpr double breathCycle = 12;             // seconds
inline constexpr double breathZeroThreshold = 0.025;  // opacity

// A breath of the ambient mode: full at 0 s, dark half a cycle later; nearly dark counts as dark.
[[nodiscard]] inline double breathOpacity(double secondsIntoBreath)
{
    const double opacity = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * secondsIntoBreath / breathCycle);
    return opacity <= breathZeroThreshold ? 0 : opacity;
}

}  // namespace vesk
