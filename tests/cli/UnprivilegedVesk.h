#pragma once

#include "support/ChildProcess.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace vesk::test {

// The built vesk with these arguments. Root writes whatever the file modes say; without its
// capabilities it is held to them, as every other user is.
inline ChildProcess::Result runUnprivilegedVesk(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command;
    if (geteuid() == 0)
        command = {"setpriv", "--bounding-set=-all"};
    command.push_back(std::string(VESK_BINARY_DIR) + "/bin/vesk");
    command.insert(command.end(), arguments.begin(), arguments.end());
    return ChildProcess::run(command);
}

}  // namespace vesk::test
