#pragma once

#include "host/HostOptions.h"

#include <iosfwd>

namespace vesk {

// --snapshot: one principal view off-screen, on a virtual clock that starts at the real time
// and advances 1/30 s a frame; web answers are handled in the frame in which they have come.
// Writes what the screen shows the given time after the start. Returns the exit status.
int runSnapshotHost(const HostOptions& options, std::ostream& err);

}  // namespace vesk
