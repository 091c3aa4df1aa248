/*
 * Classifies the session from two optional strings: a non-empty waylandDisplay decides before
 * display is looked at.
 */
#include "installer/Desktop.h"

namespace vesk {

Desktop desktopOf(const DisplayEnvironment& environment)
{
    if (environment.waylandDisplay && !environment.waylandDisplay->empty())
        return Desktop::Wayland;
    return environment.display && !environment.display->empty() ? Desktop::X11 : Desktop::None;
}

}  // namespace vesk
