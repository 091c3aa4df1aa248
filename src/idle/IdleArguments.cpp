/*
 * Maps the command line to one IdleCommand by exact comparison, or to a translated text saying
 * what is wrong with it.
 */
#include "idle/IdleArguments.h"

#include "platform/runtime/Translation.h"
#include <array>
#include <utility>

namespace vesk {

std::variant<IdleCommand, std::string> parseIdleArguments(const std::vector<std::string>& arguments)
{
    // The size has to match the list: a spare element would hold a null name, which the string
    // comparison below cannot take.
    static constexpr std::array<std::pair<const char*, IdleCommand>, 4> options {{
        {"--install", IdleCommand::Install},
        {"--uninstall", IdleCommand::Uninstall},
        {"--help", IdleCommand::Help},
        {"--version", IdleCommand::Version},
    }};
    if (arguments.empty())
        return IdleCommand::Watch;
    // Counted before any name is looked at, so "--help --version" gets this text and not the help.
    if (arguments.size() > 1)
        return tr("one option at most");
    for (const auto& [name, command] : options) {
        if (arguments.front() == name)
            return command;
    }
    return trFormat("unknown option {option}", {{"option", arguments.front()}});
}

std::string idleUsage()
{
    return tr("usage: vesk-idle [--install | --uninstall | --help | --version]\n"
              "  (none)       show vesk full screen whenever the session has been idle for idleMinutes\n"
              "  --install    start vesk-idle with every session (~/.config/autostart/vesk-idle.desktop)\n"
              "  --uninstall  no longer start it with the session\n");
}

}  // namespace vesk
