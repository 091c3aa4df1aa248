#pragma once

#include "platform/runtime/SessionBus.h"

#include <set>
#include <string>

namespace vesk::test {

// A session bus on which the names in `owned` have an owner.
class FakeSessionBus final : public SessionBus {
public:
    [[nodiscard]] bool nameHasOwner(const std::string& name) override { return owned.contains(name); }

    std::set<std::string> owned;
};

}  // namespace vesk::test
