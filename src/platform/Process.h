#pragma once

#include "platform/ProcessStatus.h"

#include <string>
#include <vector>

namespace vesk {

// Child processes started with an argument vector; no shell ever sees the arguments.
class Process {
public:
    // Runs the program at `executable` with `arguments` (argv[1] onwards) and waits until it
    // ends. Standard input, output and error are inherited.
    [[nodiscard]] static ProcessStatus run(const std::string& executable, const std::vector<std::string>& arguments);

    // Starts `program` (looked up on PATH when it holds no slash) and does not wait for it.
    // Returns whether it started.
    static bool launch(const std::string& program, const std::vector<std::string>& arguments);
};

}  // namespace vesk
