#pragma once

#include <iosfwd>

namespace vesk {

class SaverProcess;

// The full-screen saver on Wayland, over a connection of this process's own: a fullscreen
// toplevel and a principal view for every output, the first announced first. An output that
// comes gets its toplevel, one that goes takes its toplevel along; with none left the saver
// waits a minute for one, then ends with status 0. Input ends it with status 0, a lost
// connection with status 1. Runs the Qt event loop until then; returns the exit status.
int runWaylandFullScreenHost(SaverProcess& process, std::ostream& err);

}  // namespace vesk
