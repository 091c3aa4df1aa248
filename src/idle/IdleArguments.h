#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vesk {

// What vesk-idle was asked to do.
enum class IdleCommand {
    Watch,      // wait for idleness and show the saver
    Install,    // write the autostart entry
    Uninstall,  // remove it
    Help,
    Version,
};

// The command, or what is wrong with the arguments (argv[1] onwards).
[[nodiscard]] std::variant<IdleCommand, std::string> parseIdleArguments(const std::vector<std::string>& arguments);

[[nodiscard]] std::string idleUsage();

}  // namespace vesk
