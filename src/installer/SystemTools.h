#pragma once

#include "platform/ProcessStatus.h"

#include <string>
#include <vector>

namespace vesk {

// What the installer asks of the system beyond files: child processes and waiting.
class SystemTools {
public:
    virtual ~SystemTools() = default;

    // Runs the program at `executable` and waits for it: how it ended.
    virtual ProcessStatus run(const std::string& executable, const std::vector<std::string>& arguments) = 0;
    // Starts a program found on PATH without waiting for it; whether it started.
    virtual bool launch(const std::string& program, const std::vector<std::string>& arguments) = 0;
    virtual void sleep(double seconds) = 0;
};

}  // namespace vesk
