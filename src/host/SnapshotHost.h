#pragma once

#include "host/HostOptions.h"

#include <iosfwd>

namespace vesk {

// --snapshot: one principal view off-screen, on a virtual clock that starts at the real time
// and advances 1/30 s a frame. While a web request is in flight the clock waits for its answer
// (at most its real time-out), so answers are handled in the frame after the one that asked,
// and a snapshot with a server is the same every time.
// Writes what the screen shows the given time after the start. Returns the exit status.
int runSnapshotHost(const HostOptions& options, std::ostream& err);

}  // namespace vesk
