#pragma once

namespace vesk {

// The easing of every fade of the saver: x² × (3 − 2x), for x in 0…1.
[[nodiscard]] constexpr double smoothstep(double x)
{
    return x * x * (3 - 2 * x);
}

}  // namespace vesk
