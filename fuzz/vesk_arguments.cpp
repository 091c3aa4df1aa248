// The arguments of `vesk defaults` (one per line), run against a settings folder of the
// harness's own, and each argument read as the LAT,LON of `vesk temperature`.
#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "cli/CoordinateArgument.h"
#include "cli/DefaultsCommand.h"
#include "platform/runtime/DistributedNotificationCenter.h"

#include <cstdlib>
#include <sstream>

namespace {

class SilentNotificationCenter final : public vesk::DistributedNotificationCenter {
public:
    void addObserver(const std::string&, Owner, Callback) override {}
    void removeObserver(Owner) override {}
    void post(const std::string&) override { ++posts; }
    int posts = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const vesk::fuzz::ScratchFolder config;
    setenv("XDG_CONFIG_HOME", config.emptied().c_str(), 1);
    const auto arguments = vesk::fuzz::wordsOf(vesk::fuzz::textOf(data, size));
    for (const auto& argument : arguments) {
        if (const auto place = vesk::parseCoordinateArgument(argument)) {
            if (!vesk::isValidCoordinate(place->latitude, place->longitude))
                __builtin_trap();
        }
    }

    SilentNotificationCenter notifications;
    std::ostringstream out;
    std::ostringstream err;
    const int status = vesk::runDefaultsCommand(arguments, out, err, notifications);
    // Wrong arguments change nothing and say why.
    if (status == 2 && (notifications.posts != 0 || err.str().empty()))
        __builtin_trap();
    if (status != 0 && status != 1 && status != 2)
        __builtin_trap();
    return 0;
}
