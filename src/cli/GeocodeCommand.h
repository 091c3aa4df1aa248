#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk {

// `vesk geocode TEXT`: the best city-search hit as "LAT,LON NAME", or "not found" (status 1);
// status 2 for wrong arguments.
int runGeocodeCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk
