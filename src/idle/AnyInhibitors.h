#pragma once

#include "idle/IdleInhibitors.h"

#include <memory>
#include <vector>

namespace vesk {

// Idleness is inhibited while any of several sources says so (asked in order, until one does).
class AnyInhibitors final : public IdleInhibitors {
public:
    explicit AnyInhibitors(std::vector<std::unique_ptr<IdleInhibitors>> sources)
        : m_sources(std::move(sources))
    {}

    [[nodiscard]] bool inhibited() override
    {
        for (const auto& source : m_sources)
            if (source->inhibited())
                return true;
        return false;
    }

private:
    std::vector<std::unique_ptr<IdleInhibitors>> m_sources;
};

}  // namespace vesk
