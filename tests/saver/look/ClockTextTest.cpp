/*
 * Checks the time and period strings made from an hour and a minute in 12-hour and 24-hour mode,
 * one named test per table row.
 */
#include "saver/look/ClockText.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct ClockCase {
    const char* name;
    int hour;
    int minute;
    bool use24Hour;
    const char* time;
    const char* period;
};

class ClockTextTest : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, ShowsTheHourAsTheModeWants)
{
    const ClockText text = ClockText::at(GetParam().hour, GetParam().minute, GetParam().use24Hour);
    EXPECT_EQ(text.time, GetParam().time);
    EXPECT_EQ(text.period, GetParam().period);
}

// In 12-hour mode hours 0 and 12 both show 12 and differ in the period alone, while 13 wraps round
// to 1. In 24-hour mode the hour is padded to two digits, so 0:05 gives "00:05", and the period is
// empty.
INSTANTIATE_TEST_SUITE_P(Times, ClockTextTest,
    testing::Values(ClockCase {"MidnightIsTwelveAm", 0, 5, false, "12:05", "am"},
        ClockCase {"MorningHasNoLeadingZero", 7, 5, false, "7:05", "am"},
        ClockCase {"NoonIsTwelvePm", 12, 5, false, "12:05", "pm"},
        ClockCase {"AfternoonCountsFromOne", 13, 0, false, "1:00", "pm"}, ClockCase {"LastMinute", 23, 59, false, "11:59", "pm"},
        ClockCase {"TwentyFourHourMidnight", 0, 5, true, "00:05", ""},
        ClockCase {"TwentyFourHourEvening", 23, 59, true, "23:59", ""}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
