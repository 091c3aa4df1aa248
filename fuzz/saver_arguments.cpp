// The arguments of vesk-saver (one per line); a first line "XSCREENSAVER_WINDOW=ID" stands for
// that variable of the environment.
#include "FuzzInput.h"
#include "host/HostOptions.h"

#include <cmath>
#include <variant>

namespace {

constexpr std::string_view windowVariable = "XSCREENSAVER_WINDOW=";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto arguments = vesk::fuzz::wordsOf(vesk::fuzz::textOf(data, size));
    std::optional<std::string> xscreensaverWindow;
    if (!arguments.empty() && arguments.front().starts_with(windowVariable)) {
        xscreensaverWindow = arguments.front().substr(windowVariable.size());
        arguments.erase(arguments.begin());
    }
    const auto parsed = vesk::HostOptions::parse(arguments, xscreensaverWindow);
    if (const auto* options = std::get_if<vesk::HostOptions>(&parsed)) {
        // Whatever is accepted is something the host can make.
        if (!(options->size.width >= 1 && options->size.height >= 1) || !std::isfinite(options->snapshotTime))
            __builtin_trap();
        if (options->snapshotTime < 0 || options->snapshotTime > vesk::HostOptions::maximumSnapshotTime)
            __builtin_trap();
    } else if (std::get<std::string>(parsed).empty()) {
        __builtin_trap();
    }
    return 0;
}
