#pragma once

#include <functional>

namespace vesk {

// The desktop's own account of the user's idleness.
class IdleMonitor {
public:
    using Event = std::function<void()>;

    virtual ~IdleMonitor() = default;

    // From now on, `becameIdle` runs each time the session has had no input for `idleSeconds`,
    // and `becameActive` at the first input after that. A later call replaces the watch.
    // Whether the desktop took the watch.
    virtual bool watch(double idleSeconds, Event becameIdle, Event becameActive) = 0;
};

}  // namespace vesk
