#pragma once

#include <string_view>

namespace vesk {

enum class HourCycle { Twelve, TwentyFour };

// The clock of a locale (LC_TIME) from its name and its time format (`t_fmt`): 12-hour where the
// format has an am/pm or a 12-hour field (%p, %P, %r, %I, %l), 24-hour otherwise; the C and POSIX
// locales keep 12 hours.
[[nodiscard]] HourCycle hourCycleOf(std::string_view localeName, std::string_view timeFormat);
// The clock of the user's locale.
[[nodiscard]] HourCycle currentHourCycle();

}  // namespace vesk
