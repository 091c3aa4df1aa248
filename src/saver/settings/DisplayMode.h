#pragma once

#include <string_view>

namespace vesk {

// What the saver shows: the temperature, the clock, both in turn, or the clock on some screens
// and the temperature on the others.
enum class DisplayMode { Temperature, Clock, Alternating, DualMonitor };

// The text stored under displayMode for each mode.
[[nodiscard]] std::string_view displayModeText(DisplayMode mode);
// The mode a stored text names; any other text, the empty one included, is the temperature.
[[nodiscard]] DisplayMode parseDisplayMode(std::string_view text);

}  // namespace vesk
