#pragma once

#include <string>
#include <vector>

namespace vesk {

// The programs the current user runs, read from /proc.
namespace RunningPrograms {

// The name of each of this user's processes: the file name of its first argument (so beyond
// the 15 characters the kernel keeps as its command name), or that command name where the
// process has no arguments (a kernel thread, a zombie). Processes that end while they are read
// are left out.
[[nodiscard]] std::vector<std::string> ofThisUser();

}  // namespace RunningPrograms

}  // namespace vesk
