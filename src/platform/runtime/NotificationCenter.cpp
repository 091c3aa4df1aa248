#include "platform/runtime/NotificationCenter.h"

namespace vesk {

void NotificationCenter::addObserver(const std::string& name, Owner owner, Callback callback)
{
    m_observations.push_back({name, owner, std::make_shared<const Callback>(std::move(callback))});
}

void NotificationCenter::removeObserver(Owner owner)
{
    std::erase_if(m_observations, [owner](const Observation& o) { return o.owner == owner; });
}

void NotificationCenter::post(const std::string& name)
{
    // Callbacks may add or remove observers; a removed one must not run after its removal.
    std::vector<std::weak_ptr<const Callback>> due;
    for (const auto& observation : m_observations) {
        if (observation.name == name)
            due.push_back(observation.callback);
    }
    for (const auto& entry : due) {
        if (const auto callback = entry.lock())
            (*callback)();
    }
}

}  // namespace vesk
