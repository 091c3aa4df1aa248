/*
 * Lets code written against a SystemTools reference, such as XScreenSaverDaemon, act on the
 * running system. The class adds no fields, so no call depends on what an earlier one left in the
 * object.
 */
#pragma once

#include "installer/SystemTools.h"

namespace vesk {

// Real child processes (posix_spawn, no shell), /proc and real sleeps.
class PosixSystemTools final : public SystemTools {
public:
    ProcessStatus run(const std::string& program, const std::vector<std::string>& arguments) override;
    [[nodiscard]] bool succeedsQuietly(const std::string& program, const std::vector<std::string>& arguments) override;
    bool launch(const std::string& program, const std::vector<std::string>& arguments) override;
    bool launchDetached(const std::string& program, const std::vector<std::string>& arguments) override;
    [[nodiscard]] std::vector<std::string> runningPrograms() override;
    void sleep(double seconds) override;
};

}  // namespace vesk
