#pragma once

#include "platform/plist/PropertyList.h"

#include <functional>
#include <string>
#include <vector>

namespace vesk::test {

// Wallpaper stores and idle nodes for tests, built in code.
namespace StoreFixtures {

// An idle node choosing some other saver.
[[nodiscard]] PropertyList otherIdleNode();

// An idle node choosing the saver at the file URL `relative`, set and used at `date`.
[[nodiscard]] PropertyList saverIdleNode(const std::string& relative, double date);

// "SystemDefault" and two spaces, each with a "Default" and two displays, every slot choosing
// another saver; every dictionary has a key of its own ("Note") besides the slots.
[[nodiscard]] PropertyList sevenSlotStore();

// The store with an extra space that is no dictionary and a display entry that is a number.
[[nodiscard]] PropertyList storeWithStrayEntries();

// A store the installer must refuse, leaving it as it was.
struct HostileStore {
    const char* name;
    std::function<std::string()> bytes;
    std::string error;  // the installer's error; a store path in it is "STORE"

    // The error for the store at `storePath`.
    [[nodiscard]] std::string errorFor(const std::string& storePath) const;
};

// Stores that libplist cannot read safely, and stores that would not read back once rewritten.
[[nodiscard]] std::vector<HostileStore> hostileStores();

void writeFile(const std::string& path, const std::string& bytes);
[[nodiscard]] std::string readFile(const std::string& path);

}  // namespace StoreFixtures

}  // namespace vesk::test
