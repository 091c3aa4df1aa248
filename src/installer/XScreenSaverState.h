#pragma once

#include <string>

namespace vesk {

// What the installer found of, or did to, the XScreenSaver daemon of the session.
struct XScreenSaverState {
    enum class Kind {
        Running,             // it was running already
        Started,             // it was started, and starts with every session
        StartedOnlyNow,      // it was started, but could not be set to start with the session
        OtherSaverInCharge,  // another screen saver or locker owns the session; nothing started
        NotStarted,          // it could not be started (not installed, say)
    };

    Kind kind = Kind::Running;
    // OtherSaverInCharge: the bus name or program of that saver; StartedOnlyNow: why.
    std::string detail;
};

}  // namespace vesk
