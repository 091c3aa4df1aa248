#pragma once

#include <string>

namespace vesk {

// What the installer did to vesk-idle, the watcher that shows vesk where no XScreenSaver runs.
struct IdleWatcherState {
    enum class Kind {
        Watching,         // it runs for this session and starts with every session
        WatchingOnlyNow,  // it runs, but its autostart entry could not be written
        FromNextLogin,    // its entry is written, but it could not be started now
        NotStarted,       // neither: it could not be started, nor its entry written
    };

    Kind kind = Kind::Watching;
    // WatchingOnlyNow and NotStarted: why the entry could not be written.
    std::string detail;
};

}  // namespace vesk
