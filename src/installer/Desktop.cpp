#include "installer/Desktop.h"

namespace vesk {

namespace {

bool isSet(const std::optional<std::string>& value)
{
    return value && !value->empty();
}

}  // namespace

Desktop desktopOf(const std::optional<std::string>& display, const std::optional<std::string>& waylandDisplay)
{
    if (isSet(waylandDisplay))
        return Desktop::Wayland;
    return isSet(display) ? Desktop::X11 : Desktop::None;
}

}  // namespace vesk
