/*
 * Checks how a locale's name and time format decide between a twelve and a twenty-four hour clock.
 * The first test passes both to hourCycleOf directly, so it needs no installed locale. The second
 * sets LC_ALL and asks currentHourCycle, which depends on the locales present on the machine.
 */
#include "platform/values/HourCycle.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct FormatRow {
    const char* locale;
    const char* timeFormat;
    HourCycle cycle;
};

TEST(HourCycleTest, ATwelveHourFieldOrAnAmPmMakesTwelveHoursAndCIsTwelveHoursAlways)
{
    // The last four rows pair a twenty-four hour format with C, POSIX or an empty name and still
    // expect twelve, so the name overrules the format.
    const FormatRow rows[] = {
        {"en_US.UTF-8", "%r", HourCycle::Twelve},
        {"en_AU.UTF-8", "%I:%M:%S %p", HourCycle::Twelve},
        {"xx_XX.UTF-8", "%l:%M %P", HourCycle::Twelve},
        {"de_DE.UTF-8", "%T", HourCycle::TwentyFour},
        {"fr_FR.UTF-8", "%H:%M:%S", HourCycle::TwentyFour},
        {"C", "%H:%M:%S", HourCycle::Twelve},
        {"C.UTF-8", "%T", HourCycle::Twelve},
        {"POSIX", "%H:%M:%S", HourCycle::Twelve},
        {"", "%T", HourCycle::Twelve},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hourCycleOf(row.locale, row.timeFormat), row.cycle) << row.locale << " " << row.timeFormat;
}

struct LocaleRow {
    const char* lcAll;
    HourCycle cycle;
};

class TheUsersLocale : public testing::TestWithParam<LocaleRow> {};

TEST_P(TheUsersLocale, DecidesTheClock)
{
    // LC_ALL outranks LANG and the single LC_ variables, so the machine's own settings don't sway
    // the result.
    const test::ScopedEnvironment locale("LC_ALL", GetParam().lcAll);
    EXPECT_EQ(currentHourCycle(), GetParam().cycle);
}

// locales-all (scripts/setup) has them all.
INSTANTIATE_TEST_SUITE_P(Locales, TheUsersLocale,
    testing::Values(LocaleRow {"de_DE.UTF-8", HourCycle::TwentyFour}, LocaleRow {"fr_FR.UTF-8", HourCycle::TwentyFour},
        LocaleRow {"en_US.UTF-8", HourCycle::Twelve}, LocaleRow {"C", HourCycle::Twelve}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a parameter's name:
        // "de_DE.UTF-8" becomes "deDEUTF8".
        std::string name = info.param.lcAll;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

}  // namespace
}  // namespace vesk
