/*
 * Checks that inhibition lasts as long as some cookie is left, whether cookies go one by one or
 * with the caller that took them.
 */
#include "idle/InhibitCookies.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(InhibitCookiesTest, HeldUntilEveryCookieIsReleased)
{
    InhibitCookies cookies;
    const auto player = cookies.inhibit(":1.5");
    const auto browser = cookies.inhibit(":1.7");
    EXPECT_NE(player, 0U);
    EXPECT_NE(player, browser);
    cookies.uninhibit(player);
    EXPECT_TRUE(cookies.held());
    // Matches neither cookie, so nothing may be released: cookies 1 and 2, for instance, give 4.
    cookies.uninhibit(player + browser + 1);
    EXPECT_TRUE(cookies.held());
    cookies.uninhibit(browser);
    EXPECT_FALSE(cookies.held());
}

TEST(InhibitCookiesTest, ACallerThatLeavesTakesOnlyItsOwnCookies)
{
    InhibitCookies cookies;
    cookies.inhibit(":1.5");
    cookies.inhibit(":1.5");
    const auto browser = cookies.inhibit(":1.7");
    cookies.forget(":1.5");
    EXPECT_FALSE(cookies.holds(":1.5"));
    EXPECT_TRUE(cookies.holds(":1.7"));
    cookies.uninhibit(browser);
    EXPECT_FALSE(cookies.held());
}

}  // namespace
}  // namespace vesk
