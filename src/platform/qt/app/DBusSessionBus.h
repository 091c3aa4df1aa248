#pragma once

#include "platform/runtime/SessionBus.h"

namespace vesk {

// The session bus through QtDBus; needs the process's QCoreApplication.
class DBusSessionBus final : public SessionBus {
public:
    [[nodiscard]] bool nameHasOwner(const std::string& name) override;
};

}  // namespace vesk
