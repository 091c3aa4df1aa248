/*
 * A clock without state on the system's own time, with an instance to share.
 */
#pragma once

#include "platform/runtime/Clock.h"

namespace vesk {

class SystemClock final : public Clock {
public:
    [[nodiscard]] double now() const override;
    [[nodiscard]] double monotonic() const override;
    static SystemClock& shared();
};

}  // namespace vesk
