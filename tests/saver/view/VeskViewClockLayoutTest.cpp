/*
 * Checks the clock display: which characters the cells show, where cells and period label sit, and
 * when cells are rebuilt or kept. Tests set the time of day and call displayClock() themselves
 * instead of running frames. Expected positions are multiples of the font size read back from the
 * view, so they hold whatever size the view picks for its frame.
 */
#include "VeskViewHarness.h"

namespace vesk {
namespace {

// With the fake metrics at font size s: digit cells 0.68 s, the colon cell 0.64 s, a gap of
// 0.01 s after each cell, cells 1.26 s high; the period label at 0.13 s needs 0.164 s.
class ClockLayoutTest : public test::VeskViewHarness {
protected:
    // Needs at least one cell, so call it after something has been displayed.
    double fontSize() const { return view->digitViews().front()->fontSize(); }

    // The colon has a cell of its own and so appears in the result.
    std::string shownTime() const
    {
        std::string time;
        for (const DigitView* cell : view->digitViews())
            time += cell->character();
        return time;
    }

    // Displays one minute, then the next, and tells whether the first cell was destroyed in
    // between. The first displayClock() may itself rebuild, so the cell is taken after it.
    // Watching its lifetime is more reliable than comparing addresses, since a new cell could be
    // allocated where the old one was.
    bool rebuiltAcross(int fromHour, int fromMinute)
    {
        setTimeOfDay(fromHour, fromMinute);
        view->displayClock();
        const auto first = view->digitViews().front()->lifetime();
        clock.advance(60);
        view->displayClock();
        return first.expired();
    }
};

struct HourCycleRow {
    const char* name;
    HourCycle locale;
    std::optional<bool> stored;
    std::string shown;
};

class ClockOfTheLocale : public ClockLayoutTest, public testing::WithParamInterface<HourCycleRow> {};

// Without a stored choice the locale's clock decides; once written the setting stands.
TEST_P(ClockOfTheLocale, DecidesOnlyWhileNothingIsStored)
{
    fakes.hourCycle = GetParam().locale;
    makeView({0, 0, 1920, 1080});
    if (GetParam().stored) {
        // Written after the view was made, so displayClock() must pick up a choice that arrives
        // later.
        ASSERT_TRUE(settings().setBool(key::use24HourClock, *GetParam().stored));
    }
    setTimeOfDay(21, 13);
    view->displayClock();
    EXPECT_EQ(shownTime(), GetParam().shown);
}

// The twelve-hour form has no leading zero: 21:13 becomes "9:13", four cells instead of five.
INSTANTIATE_TEST_SUITE_P(Rows, ClockOfTheLocale,
    testing::Values(HourCycleRow {"twentyFourHourLocale", HourCycle::TwentyFour, std::nullopt, "21:13"},
        HourCycleRow {"twelveHourLocale", HourCycle::Twelve, std::nullopt, "9:13"},
        HourCycleRow {"storedOffInATwentyFourHourLocale", HourCycle::TwentyFour, false, "9:13"},
        HourCycleRow {"storedOnInATwelveHourLocale", HourCycle::Twelve, true, "21:13"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockLayoutTest, CellsAreCentredWithANarrowerColonAndAGapAfterEach)
{
    makeView({0, 0, 1920, 1080});
    ASSERT_TRUE(settings().setBool(key::use24HourClock, true));
    setTimeOfDay(23, 59);
    view->displayClock();
    EXPECT_EQ(shownTime(), "23:59");
    EXPECT_EQ(view->clockPeriodLabel(), nullptr);
    const double s = fontSize();
    const auto& cells = view->digitViews();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_NEAR(cells[2]->frame().width(), 0.64 * s, 1e-9);
    EXPECT_NEAR(cells[1]->frame().width(), 0.68 * s, 1e-9);
    EXPECT_NEAR(cells[3]->frame().minX() - cells[2]->frame().maxX(), 0.01 * s, 1e-9);
    // Four digits, the colon and the gaps between the five cells make 3.40 s; the gap after the
    // last cell is not counted in the centring.
    const double totalW = 4 * 0.68 * s + 0.64 * s + 4 * 0.01 * s;
    EXPECT_NEAR(cells[0]->frame().minX(), (1920 - totalW) / 2, 1e-9);
    // The row sits slightly above the middle: 540 + 3.672 = 543.672 for this height.
    EXPECT_NEAR(cells[0]->frame().midY(), 540 + 0.0034 * 1080, 1e-9);
    EXPECT_TRUE(view->isClockMode());
}

TEST_F(ClockLayoutTest, ThePeriodLabelSitsRightOfTheLastCellWithItsInkOnTheDigitsBottom)
{
    makeView({0, 0, 1920, 1080});
    setTimeOfDay(13, 0);
    view->displayClock();
    EXPECT_EQ(shownTime(), "1:00");
    Label* label = view->clockPeriodLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "pm");
    const double s = fontSize();
    const double periodSize = 0.13 * s;
    EXPECT_EQ(label->font(), (Font {"Monospace", periodSize, FontWeight::Bold}));
    const Rect last = view->digitViews().back()->frame();
    EXPECT_NEAR(label->frame().minX(), last.maxX() + 0.008 * s, 1e-9);
    // The digits' ink (0.7 s of an "8") is centred on the cell; the label's baseline lies
    // |descender| (0.2 of its size) above its bottom edge.
    EXPECT_NEAR(label->frame().minY() + 0.2 * periodSize, last.midY() - 0.35 * s, 1e-9);
    // Two letters, each 0.6 of the label's size wide, make 0.156 s; with the 0.008 s distance this
    // is the 0.164 s the label needs.
    EXPECT_NEAR(label->frame().width(), 2 * 0.6 * periodSize, 1e-9);
}

TEST_F(ClockLayoutTest, OnlyAChangeOfTheCharacterCountRebuilds)
{
    makeView({0, 0, 1920, 1080});
    // From five characters to four; the next case goes from four to five, and the third stays at
    // five.
    EXPECT_TRUE(rebuiltAcross(12, 59)) << "12:59 -> 1:00";
    EXPECT_EQ(shownTime(), "1:00");
    EXPECT_TRUE(rebuiltAcross(9, 59)) << "9:59 -> 10:00";
    EXPECT_EQ(shownTime(), "10:00");
    EXPECT_FALSE(rebuiltAcross(11, 59)) << "11:59 -> 12:00";
    EXPECT_EQ(shownTime(), "12:00");
    // The cells were kept here, yet the label still had to change from "am" to "pm".
    EXPECT_EQ(view->clockPeriodLabel()->text(), "pm");

    ASSERT_TRUE(settings().setBool(key::use24HourClock, true));
    // Sets the cells up anew for the changed setting before the next comparisons. With two-digit
    // hours each time has five characters, so even midnight keeps the cells.
    view->setupClockViews();
    EXPECT_FALSE(rebuiltAcross(9, 59)) << "09:59 -> 10:00";
    EXPECT_FALSE(rebuiltAcross(23, 59)) << "23:59 -> 00:00";
    EXPECT_EQ(shownTime(), "00:00");
}

TEST_F(ClockLayoutTest, TheClockReplacesTheTemperatureAndKeepsItsCellCount)
{
    makeView({0, 0, 1920, 1080});
    showTemperature(-12);
    setTimeOfDay(0, 5);
    view->displayClock();
    EXPECT_EQ(shownTime(), "12:05");
    EXPECT_EQ(view->clockPeriodLabel()->text(), "am");
    EXPECT_EQ(view->degreeView(), nullptr);
    EXPECT_TRUE(view->extraContentViews().empty());
    // Still the count belonging to −12, although five clock cells are on screen now.
    EXPECT_EQ(view->displayedDigitCount(), 3);
    // An exact count, so any temperature view left behind in the host would be noticed.
    EXPECT_EQ(view->contentHost().subviews().size(), 6u) << "five cells and the label";
}

}  // namespace
}  // namespace vesk
