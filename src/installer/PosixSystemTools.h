#pragma once

#include "installer/SystemTools.h"

namespace vesk {

// Real child processes (posix_spawn, no shell) and real sleeps.
class PosixSystemTools final : public SystemTools {
public:
    ProcessStatus run(const std::string& executable, const std::vector<std::string>& arguments) override;
    bool launch(const std::string& program, const std::vector<std::string>& arguments) override;
    void sleep(double seconds) override;
};

}  // namespace vesk
