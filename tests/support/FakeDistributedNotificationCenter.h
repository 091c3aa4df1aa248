/*
 * Keeps the two directions of cross-process notifications apart: what the code under test posts is
 * only recorded in `posted`, and what a test delivers goes to the observers through an ordinary
 * in-process centre.
 */
#pragma once

#include "platform/runtime/DistributedNotificationCenter.h"
#include "platform/runtime/NotificationCenter.h"

#include <string>
#include <vector>

namespace vesk::test {

// Records every post; `deliver` plays a notification arriving from another process.
class FakeDistributedNotificationCenter final : public DistributedNotificationCenter {
public:
    void addObserver(const std::string& name, Owner owner, Callback callback) override
    {
        m_observers.addObserver(name, owner, std::move(callback));
    }
    void removeObserver(Owner owner) override { m_observers.removeObserver(owner); }
    // Does not reach m_observers, so an observer never hears its own side's post unless the test
    // delivers it.
    void post(const std::string& name) override { posted.push_back(name); }

    void deliver(const std::string& name) { m_observers.post(name); }

    std::vector<std::string> posted;

private:
    NotificationCenter m_observers;
};

}  // namespace vesk::test
