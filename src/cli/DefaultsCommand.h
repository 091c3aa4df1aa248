#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk {

class DistributedNotificationCenter;

// `vesk defaults read [KEY]`, `write KEY -bool|-int|-float|-string VALUE`, `delete KEY`,
// each with an optional `--suite NAME`. A write or delete that changed the store posts the
// settings-changed notification on `notifications`, so running savers reload. Returns the
// exit status.
int runDefaultsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
    DistributedNotificationCenter& notifications);

}  // namespace vesk
