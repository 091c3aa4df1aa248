#pragma once

#include <string>

namespace vesk {

// What a program asks of the desktop session's message bus.
class SessionBus {
public:
    virtual ~SessionBus() = default;

    // Whether a program owns the bus name `name` (a service such as org.freedesktop.ScreenSaver);
    // false without a session bus.
    [[nodiscard]] virtual bool nameHasOwner(const std::string& name) = 0;
};

}  // namespace vesk
