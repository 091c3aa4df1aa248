#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

// The process-local notification centre: observers register a callback for a name, posts
// reach them synchronously on the posting thread (the main thread), in registration order.
class NotificationCenter {
public:
    using Callback = std::function<void()>;
    // Identifies the observing object, so it can remove all its observations at once.
    using Owner = const void*;

    void addObserver(const std::string& name, Owner owner, Callback callback);
    // Removes every observation of `owner`; safe inside a callback, including the owner's own.
    void removeObserver(Owner owner);
    void post(const std::string& name);

private:
    struct Observation {
        std::string name;
        Owner owner;
        std::shared_ptr<const Callback> callback;
    };

    std::vector<Observation> m_observations;
};

}  // namespace vesk
