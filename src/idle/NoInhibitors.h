#pragma once

#include "idle/IdleInhibitors.h"

namespace vesk {

// Where the desktop's idle time already heeds its inhibitors (the Wayland idle protocols).
class NoInhibitors final : public IdleInhibitors {
public:
    [[nodiscard]] bool inhibited() override { return false; }
};

}  // namespace vesk
