#pragma once

#include "platform/runtime/NotificationCenter.h"

#include <string>

namespace vesk {

// The notification centre shared by every process of the user's session. A post reaches the
// observers of every process, this one included; received notifications are delivered on the
// main thread. Without a session to share, posting does nothing.
class DistributedNotificationCenter {
public:
    using Callback = NotificationCenter::Callback;
    using Owner = NotificationCenter::Owner;

    virtual ~DistributedNotificationCenter() = default;

    virtual void addObserver(const std::string& name, Owner owner, Callback callback) = 0;
    virtual void removeObserver(Owner owner) = 0;
    virtual void post(const std::string& name) = 0;
};

}  // namespace vesk
