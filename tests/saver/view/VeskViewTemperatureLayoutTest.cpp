/*
 * Checks where a temperature's digit cells, ring and minus bar land, and when a new value replaces
 * the cells instead of reusing them. A test makes a view of a chosen size, shows a value and
 * compares the frames with figures worked out from the font size s. Replacement is seen through
 * weak pointers to the cells, so that snapshot has to be taken before the next value is shown.
 */
#include "saver/look/SignedDigits.h"
#include "VeskViewHarness.h"

#include <algorithm>

namespace vesk {
namespace {

// With the fake metrics (SF Mono is its "Monospace") at font size s: digit cells 0.68 s wide,
// cells 1.26 s high, the ring 0.084 s across with 0.0294 s padding in a 0.1176 s frame.
class TemperatureLayoutTest : public test::VeskViewHarness {
protected:
    // Needs a view that has laid out at least one cell, since back() of an empty vector is
    // undefined. The last cell is a digit even when the first holds the sign.
    double fontSize() const { return view->digitViews().back()->fontSize(); }

    // Weak pointers do not keep the cells alive. Comparing addresses would not do, as a new cell
    // may be allocated where an old one was.
    std::vector<std::weak_ptr<const void>> cellLifetimes() const
    {
        std::vector<std::weak_ptr<const void>> lifetimes;
        for (const DigitView* cell : view->digitViews())
            lifetimes.push_back(cell->lifetime());
        return lifetimes;
    }

    // One surviving cell makes this false. An empty snapshot gives true, so take it from a view
    // that has cells.
    static bool allExpired(const std::vector<std::weak_ptr<const void>>& lifetimes)
    {
        return std::all_of(lifetimes.begin(), lifetimes.end(), [](const auto& l) { return l.expired(); });
    }
};

TEST_F(TemperatureLayoutTest, WithoutAValueItLaysOutEightyEightAndBlanksIt)
{
    makeView({0, 0, 1920, 1080});
    // Starting from three cells shows that the two found below come from the loading state and are
    // not left over.
    view->setupDigitViews(3);
    view->showLoadingState();
    ASSERT_EQ(view->digitViews().size(), 2u);
    EXPECT_EQ(view->displayedDigitCount(), 2);
    for (const DigitView* cell : view->digitViews()) {
        EXPECT_EQ(cell->character(), " ");
        EXPECT_EQ(cell->superview(), &view->contentHost());
    }
    ASSERT_NE(view->degreeView(), nullptr);
    EXPECT_TRUE(view->degreeView()->isHidden());
    EXPECT_TRUE(view->extraContentViews().empty());
    EXPECT_FALSE(view->isClockMode());
    // Laid out for "88", so the ring sits for an "8".
    EXPECT_DOUBLE_EQ(fontSize(), 918);

    // -15 needs three cells, the sign, "1" and "5", so the two placeholders cannot be reused.
    const auto placeholder = cellLifetimes();
    showTemperature(-15);
    EXPECT_TRUE(allExpired(placeholder));
    EXPECT_EQ(view->displayedDigitCount(), 3);
    EXPECT_FALSE(view->degreeView()->isHidden());
}

TEST_F(TemperatureLayoutTest, StartsAtEightyFivePercentOfTheHeightAndCentresTheRow)
{
    makeView({0, 0, 1920, 1080});
    showTemperature(23);
    // 0.85 × 1080. Two cells of 0.68 × 918 = 624.24 then leave 335.76 on either side of the row;
    // the ring does not count towards its width.
    const double s = 918;
    EXPECT_DOUBLE_EQ(fontSize(), s);
    const auto& cells = view->digitViews();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->character(), "2");
    EXPECT_EQ(cells[1]->character(), "3");
    const double digitW = 0.68 * s;
    const double cellH = 1.26 * s;
    EXPECT_NEAR(cells[0]->frame().minX(), (1920 - 2 * digitW) / 2, 1e-9);
    EXPECT_NEAR(cells[1]->frame().minX(), cells[0]->frame().maxX(), 1e-9);
    EXPECT_NEAR(cells[0]->frame().width(), digitW, 1e-9);
    EXPECT_NEAR(cells[0]->frame().height(), cellH, 1e-9);
    // The ink of an "8" is centred 0.34 % of the height above the frame's centre.
    EXPECT_NEAR(cells[0]->frame().midY(), 540 + 0.0034 * 1080, 1e-9);
    for (const DigitView* cell : cells) {
        EXPECT_EQ(cell->fontName(), "SF Mono");
        EXPECT_EQ(cell->alpha(), 1);
        EXPECT_FALSE(cell->isHidden());
    }
}

TEST_F(TemperatureLayoutTest, ASmallFrameStartsAtSixty)
{
    // 85 % of 60 would be 51, so the lower limit of 60 decides.
    makeView({0, 0, 1920, 60});
    showTemperature(23);
    EXPECT_DOUBLE_EQ(fontSize(), 60);
}

TEST_F(TemperatureLayoutTest, ANegativeValueHasAnUnseenSignCellAndABar)
{
    makeView({0, 0, 1920, 1080});
    showTemperature(-12);
    // Read back from the view, so the figures below hold for whatever size the row was given.
    const double s = fontSize();
    const auto& cells = view->digitViews();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(view->displayedDigitCount(), 3);
    // Though it has no superview, the cell stays in digitViews(), counts as displayed and keeps
    // the frame that reserves the slot for the bar.
    EXPECT_EQ(cells[0]->superview(), nullptr) << "the sign cell is never shown";
    EXPECT_EQ(cells[0]->character(), "-");
    EXPECT_EQ(cells[1]->character(), "1");
    EXPECT_EQ(cells[2]->character(), "2");
    ASSERT_EQ(view->extraContentViews().size(), 1u);

    // Slot: one "-" advance (0.6 s) plus 0.08 s; bar: the ink's 0.4 s across, at least 0.04 s high.
    const double slotW = 0.68 * s;
    const double x0 = (1920 - (2 * 0.68 * s + slotW)) / 2;
    const double yBase = (1080 - 1.26 * s) / 2 + 0.0034 * 1080;
    const Rect bar = view->extraContentViews()[0]->frame();
    EXPECT_NEAR(bar.width(), 0.4 * s, 1e-9);
    EXPECT_NEAR(bar.height(), 0.04 * s, 1e-9);
    EXPECT_NEAR(bar.midX(), x0 + slotW / 2, 1e-9);
    // Where a "-" glyph's ink would be centred in the row: its mid-y 0.31 s above a baseline
    // that lies 0.35 s below the cell's centre.
    EXPECT_NEAR(bar.midY(), yBase + 0.63 * s - 0.35 * s + 0.31 * s, 1e-9);
    EXPECT_EQ(view->extraContentViews()[0]->layerBackgroundColor(), Color::white());
    EXPECT_NEAR(cells[0]->frame().width(), slotW, 1e-9);
    EXPECT_NEAR(cells[1]->frame().minX(), x0 + slotW, 1e-9);
}

TEST_F(TemperatureLayoutTest, TheRingHangsItsPaddingRightOfTheLastDigitsInkOnTheTopOfTheDigits)
{
    makeView({0, 0, 1920, 1080});
    // Going from 28 to 21 changes neither the cell count nor the sign and so rebuilds nothing. The
    // lambda therefore sets the cells up anew, to have the ring placed for the digit now shown.
    const auto ringGap = [&](std::int64_t value, double lastInkWidth) {
        showTemperature(value);
        view->setupDigitViews(view->displayedDigitCount());
        view->displayTemperature(value);
        const double s = fontSize();
        const Rect last = view->digitViews().back()->frame();
        const Rect ring = view->degreeView()->frame();
        EXPECT_NEAR(ring.width(), 0.1176 * s, 1e-9);
        EXPECT_NEAR(view->degreeView()->ringSize(), 0.084 * s, 1e-9);
        // The top of the digits' ink: the baseline (0.35 s below the cell's centre) plus 0.7 s.
        EXPECT_NEAR(ring.midY(), last.midY() + 0.35 * s, 1e-9);
        EXPECT_NEAR(ring.minX() - (last.midX() + lastInkWidth * s / 2), 0.0294 * s, 1e-9);
        return ring.minX() - last.midX();
    };
    const double afterEight = ringGap(28, 0.5);
    const double afterOne = ringGap(21, 0.2);
    // The padding cancels out, leaving half the difference in ink width: (0.5 - 0.2) / 2 = 0.15 of
    // the font size.
    EXPECT_NEAR(afterEight - afterOne, 0.15 * 918, 1e-9);
}

TEST_F(TemperatureLayoutTest, OnlyAChangeOfTheCellCountOrOfTheSignRebuilds)
{
    struct Step {
        std::int64_t from;
        std::int64_t to;
        bool rebuilds;
    };
    // 23 to -5 keeps two cells and -12 to 104 keeps three, so there the sign alone forces the
    // rebuild. 9 to 10 changes the count alone, and -1 to 1 changes both.
    for (const Step& step : {Step {7, 8, false}, Step {9, 10, true}, Step {-1, 1, true}, Step {23, -5, true},
             Step {-12, 104, true}, Step {104, -12, true}, Step {-12, -15, false}}) {
        makeView({0, 0, 1920, 1080});
        showTemperature(step.from);
        const auto before = cellLifetimes();
        showTemperature(step.to);
        EXPECT_EQ(allExpired(before), step.rebuilds) << step.from << " -> " << step.to;
        EXPECT_EQ(view->displayedDigitCount(), SignedDigits::of(step.to).cellCount());
        EXPECT_EQ(view->extraContentViews().size(), step.to < 0 ? 1u : 0u) << step.from << " -> " << step.to;
    }
}

TEST_F(TemperatureLayoutTest, AValueAfterTheClockRebuildsTheTemperature)
{
    makeView({0, 0, 1920, 1080});
    view->setupClockViews();
    ASSERT_TRUE(view->isClockMode());
    showTemperature(7);
    EXPECT_FALSE(view->isClockMode());
    EXPECT_EQ(view->digitViews().size(), 1u);
    EXPECT_EQ(view->clockPeriodLabel(), nullptr);
    // A clock view left behind in the host would raise this count.
    EXPECT_EQ(view->contentHost().subviews().size(), 2u) << "one digit and the ring";
}

}  // namespace
}  // namespace vesk
