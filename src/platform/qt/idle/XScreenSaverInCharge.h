#pragma once

#include "idle/IdleInhibitors.h"

namespace vesk {

// XScreenSaver's daemon rules the X display it runs on: while it runs, no other saver starts.
// It is found as xscreensaver-command finds it, by the window of the root's that carries its
// version.
class XScreenSaverInCharge final : public IdleInhibitors {
public:
    [[nodiscard]] bool inhibited() override;
};

}  // namespace vesk
