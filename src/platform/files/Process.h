#pragma once

#include "platform/files/ProcessStatus.h"

#include <string>
#include <vector>

namespace vesk {

// Child processes started with an argument vector; no shell ever sees the arguments. A program
// whose name holds no slash is looked up on PATH.
class Process {
public:
    enum class Output {
        Inherited,  // the child writes to this process's standard output and error
        Discarded,  // the child's standard output and error go to /dev/null
    };

    // Runs `program` with `arguments` (argv[1] onwards) and waits until it ends. Standard input
    // is inherited.
    [[nodiscard]] static ProcessStatus run(
        const std::string& program, const std::vector<std::string>& arguments, Output output = Output::Inherited);

    // Starts `program` and does not wait for it. Returns whether it started.
    static bool launch(const std::string& program, const std::vector<std::string>& arguments);

    // Starts `program` in a session of its own, its standard input, output and error on
    // /dev/null, so that it outlives this process and its terminal (a daemon). Returns whether
    // it started.
    static bool launchDetached(const std::string& program, const std::vector<std::string>& arguments);
};

}  // namespace vesk
