/*
 * Takes the three display variables from the process environment, an empty one counting as unset,
 * and decides from that snapshot alone whether a window could be shown.
 */
#include "platform/runtime/DisplayEnvironment.h"

#include <cstdlib>

namespace vesk {

namespace {

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

bool isSet(const std::optional<std::string>& value)
{
    return value && !value->empty();
}

}  // namespace

DisplayEnvironment DisplayEnvironment::ofThisProcess()
{
    return {variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("QT_QPA_PLATFORM")};
}

bool DisplayEnvironment::offersADisplay() const
{
    if (!isSet(qtPlatform))
        return isSet(display) || isSet(waylandDisplay);
    std::size_t start = 0;
    while (start <= qtPlatform->size()) {
        // Behind the last ';' find gives npos, which min turns into the size, so start then passes
        // the size and the loop ends: "wayland;xcb" gives the ends 7 and 11, then start is 12.
        const auto end = std::min(qtPlatform->find(';', start), qtPlatform->size());
        // A platform may carry options after a colon: "xcb:nomitshm".
        const std::string entry = qtPlatform->substr(start, end - start);
        const std::string platform = entry.substr(0, entry.find(':'));
        if (platform == "xcb" ? isSet(display) : platform.starts_with("wayland") ? isSet(waylandDisplay) : !platform.empty())
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace vesk
