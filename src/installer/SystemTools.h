#pragma once

#include "platform/files/ProcessStatus.h"

#include <string>
#include <vector>

namespace vesk {

// What the installer asks of the system beyond files: child processes, the programs that run,
// and waiting. A program named without a slash is looked up on PATH.
class SystemTools {
public:
    virtual ~SystemTools() = default;

    // Runs the program and waits for it: how it ended.
    virtual ProcessStatus run(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Runs the program with its output discarded and waits for it: whether it exited with 0.
    [[nodiscard]] virtual bool succeedsQuietly(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts a program without waiting for it; whether it started.
    virtual bool launch(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts a daemon: in a session of its own, without a terminal, not waited for.
    virtual bool launchDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // The names of the programs the user runs.
    [[nodiscard]] virtual std::vector<std::string> runningPrograms() = 0;
    virtual void sleep(double seconds) = 0;
};

}  // namespace vesk
