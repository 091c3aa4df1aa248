#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk {

// `vesk where`: the approximate place of this machine's connection as "LAT,LON CITY" or
// "LAT,LON CITY, REGION", or "not found" (status 1); status 2 for wrong arguments.
int runWhereCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk
