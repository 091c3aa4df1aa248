#include "installer/Desktop.h"

namespace vesk {

Desktop desktopOf(const std::optional<std::string>& waylandDisplay)
{
    return waylandDisplay && !waylandDisplay->empty() ? Desktop::Wayland : Desktop::X11;
}

}  // namespace vesk
