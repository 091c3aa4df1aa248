#pragma once

#include "platform/runtime/Clock.h"

namespace vesk {

class SystemClock final : public Clock {
public:
    [[nodiscard]] double now() const override;
    static SystemClock& shared();
};

}  // namespace vesk
