#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk {

// `vesk temperature LAT,LON [--fahrenheit] [--feels-like] [--allow-unchanged]`: one temperature
// fetch through the real client and the request policy of the user's settings domain. Prints
// "value N.NNN", "unchanged" or "failed"; returns 0, 0 or 1, and 2 for wrong arguments.
int runTemperatureCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk
