#pragma once

#include "host/HostOptions.h"

#include <iosfwd>

namespace vesk {

// --options: the options window of a preview saver view in a process of its own, as the
// system's settings would show it; ends with status 0 once the window closed, its settings
// announced and any city search answered. With --snapshot, the window off-screen as it looks
// the given real time after it was built, with no place offered. Returns the exit status.
int runOptionsHost(const HostOptions& options, std::ostream& err);

}  // namespace vesk
