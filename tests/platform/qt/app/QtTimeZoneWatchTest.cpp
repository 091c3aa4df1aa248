/*
 * Swaps the zone file from Oslo to New York and back while a watch is alive, expecting the hour
 * offset to go 1, -5, 1.
 */
#include "platform/qt/app/QtTimeZoneWatch.h"

#include "support/QtTestLoop.h"
#include "support/ZoneFile.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(QtTimeZoneWatch, AReplacedZoneFileIsFollowedWithoutWaitingForTheMinute)
{
    test::QtTestLoop loop;
    const test::ZoneFile zone("Europe/Oslo");
    const QtTimeZoneWatch watch;
    ASSERT_EQ(test::ZoneFile::offsetHours(), 1);

    zone.replaceWith("America/New_York");
    EXPECT_TRUE(loop.runUntil([] { return test::ZoneFile::offsetHours() == -5; }, 5'000));
    // The second replacement shows that the watch still works after its first.
    zone.replaceWith("Europe/Oslo");
    EXPECT_TRUE(loop.runUntil([] { return test::ZoneFile::offsetHours() == 1; }, 5'000));
}

}  // namespace
}  // namespace vesk
