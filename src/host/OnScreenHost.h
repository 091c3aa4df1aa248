#pragma once

#include "host/HostOptions.h"

#include <iosfwd>

namespace vesk {

// The modes that show the saver: full screen on every screen (one window and one principal
// view per screen, the primary first), a window, the preview, and XScreenSaver's window. Runs
// the Qt event loop of the existing QApplication until the saver ends; returns the exit status.
int runOnScreenHost(const HostOptions& options, std::ostream& err);

}  // namespace vesk
