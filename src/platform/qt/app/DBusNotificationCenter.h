#pragma once

#include "platform/runtime/DistributedNotificationCenter.h"
#include "platform/runtime/NotificationCenter.h"

#include <memory>
#include <set>
#include <string>

namespace vesk {

// The distributed centre on the D-Bus session bus: a notification "a.b.c" is the signal "c"
// of interface "a.b" on the object path "/a/b", without arguments. Signals are received on the
// thread that created the centre (the main thread), through its Qt event loop. Without a
// session bus, posting does nothing and nothing is received.
class DBusNotificationCenter final : public DistributedNotificationCenter {
public:
    DBusNotificationCenter();
    ~DBusNotificationCenter() override;

    void addObserver(const std::string& name, Owner owner, Callback callback) override;
    void removeObserver(Owner owner) override;
    // Returns once the bus has the signal, so a process may exit right after posting.
    void post(const std::string& name) override;

private:
    class Receiver;

    void listenFor(const std::string& name);

    NotificationCenter m_observers;
    std::set<std::string> m_listenedNames;
    std::unique_ptr<Receiver> m_receiver;
};

}  // namespace vesk
