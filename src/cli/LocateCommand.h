#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk {

// `vesk locate`: the device position through the location manager (with the IP fallback when
// the user's `useIpLocationFallback` is on) as "LAT,LON", or "unknown" (status 1) after at most
// 15 s; status 2 for wrong arguments.
int runLocateCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk
