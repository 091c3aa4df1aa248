/*
 * Checks in a table whether the environment offers a display. Its fields are, in order, the X
 * display, the Wayland display and the requested Qt platforms.
 */
#include "platform/runtime/DisplayEnvironment.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(DisplayEnvironmentTest, ADisplayIsOfferedWhereAQtPlatformToBeTriedCanStart)
{
    // A requested platform decides over what is running: xcb with just a compositor gets none.
    // Options after a colon are ignored, and in a list separated by semicolons one platform that
    // can start is enough.
    const struct {
        const char* name;
        DisplayEnvironment environment;
        bool offered;
    } rows[] = {
        {"nothing", {}, false},
        {"empty variables", {"", "", ""}, false},
        {"an X server", {":0", {}, {}}, true},
        {"a compositor", {{}, "wayland-0", {}}, true},
        {"offscreen without either", {{}, {}, "offscreen"}, true},
        {"xcb without an X server", {{}, "wayland-0", "xcb"}, false},
        {"xcb with options", {":1", {}, "xcb:nomitshm"}, true},
        {"wayland without a compositor", {":0", {}, "wayland"}, false},
        {"wayland-egl with a compositor", {{}, "wayland-1", "wayland-egl"}, true},
        {"the second of two platforms", {":0", {}, "wayland;xcb"}, true},
        {"neither of two platforms", {{}, {}, "wayland;xcb"}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.environment.offersADisplay(), row.offered) << row.name;
}

}  // namespace
}  // namespace vesk
