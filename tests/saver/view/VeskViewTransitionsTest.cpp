/*
 * Follows "alternating" mode through simulated time and checks which side shows, how opaque it is
 * and when the content is hidden. Without ambient mode a side holds for 60 s, fades out for 6 s,
 * switches in the dark and fades in for 6 s. In ambient mode the opacity breathes with a period of
 * 12 s and the sides switch at its dark points. Times count from the frame at 0 s that
 * startAlternating() runs, except where a test calls the switch directly.
 */
#include "SaverViewHarness.h"

#include "saver/look/Smoothstep.h"

#include <cmath>

namespace vesk {
namespace {

class TransitionsTest : public test::SaverViewHarness {
protected:
    // EXPECT, because a fatal ASSERT contains a return statement that a constructor cannot hold.
    TransitionsTest() { EXPECT_TRUE(store().setString(key::displayMode, "alternating")); }

    // "alternating" with a cached temperature, started at 0 s: the temperature's hold starts then.
    void startAlternating(bool ambient)
    {
        ASSERT_TRUE(store().setBool(key::ambientMode, ambient));
        setManualPlace(test::oslo);
        cacheTemperature(21.6, test::oslo);
        makeView();
        view->startAnimation();
        frameAt(0);
    }
};

// The whole cycle takes 144 s: temperature until 60, dark at 66, clock in full from 72 to 132,
// dark at 138 and the temperature in full again at 144.
TEST_F(TransitionsTest, HoldsEachSideAMinuteThenCrossFadesThroughDarkness)
{
    startAlternating(false);
    runFramesUntil(60);
    EXPECT_EQ(view->currentContentOpacity(), 1);
    EXPECT_FALSE(view->isClockMode());

    runFramesUntil(60 + 1.0 / 30);
    EXPECT_LT(view->currentContentOpacity(), 1);
    runFramesUntil(63);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);
    EXPECT_FALSE(view->isClockMode());

    runFramesUntil(66);
    EXPECT_TRUE(view->isClockMode());
    EXPECT_TRUE(view->contentHost().isHidden());
    runFramesUntil(69);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);

    // The clock's hold starts as its fade-in ends.
    runFramesUntil(72);
    EXPECT_EQ(view->currentContentOpacity(), 1);
    runFramesUntil(72 + 60);
    EXPECT_EQ(view->currentContentOpacity(), 1);
    runFramesUntil(72 + 60 + 1.0 / 30);
    EXPECT_LT(view->currentContentOpacity(), 1);
    EXPECT_TRUE(view->isClockMode());

    runFramesUntil(72 + 60 + 12);
    EXPECT_FALSE(view->isClockMode());
    EXPECT_EQ(shownCharacters(), "22");
}

TEST_F(TransitionsTest, ALateFrameSwitchesAndStartsTheFadeInFromThatMoment)
{
    startAlternating(false);
    runFramesUntil(60);

    // The fade out should have ended at 66. The switch happens only in this frame, and the fade in
    // counts from 69, so it is half done at 72 and not here.
    frameAt(69);
    EXPECT_TRUE(view->isClockMode());
    EXPECT_EQ(view->currentContentOpacity(), 0);
    EXPECT_TRUE(view->contentHost().isHidden());

    // One tick is 1/180 of the 6 s fade, an opacity of about 0.00009, which is still too faint for
    // the content to be unhidden.
    frameAt(69 + 1.0 / 30);
    EXPECT_NEAR(view->currentContentOpacity(), smoothstep(1.0 / 180), 1e-6);
    EXPECT_TRUE(view->contentHost().isHidden());
    frameAt(72);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-6);
}

TEST_F(TransitionsTest, TheSwitchWithoutTemperatureGoesToTheClockAndBackToEmptyCells)
{
    makeView();
    clock.advance(5);
    view->switchAlternatingContentAtZero();
    EXPECT_TRUE(view->isClockMode());
    EXPECT_TRUE(view->contentHost().isHidden());

    view->switchAlternatingContentAtZero();
    EXPECT_FALSE(view->isClockMode());
    // Two blank cells, because there is no temperature to return to.
    EXPECT_EQ(shownCharacters(), "  ");
    EXPECT_EQ(view->currentContentOpacity(), 0);
}

struct AmbientCase {
    const char* name;
    double seconds;  // after the reference point
    Alternation::Side side;
    double opacity;
};

class AmbientAlternation : public TransitionsTest, public testing::WithParamInterface<AmbientCase> {};

TEST_P(AmbientAlternation, SwitchesAtTheDarkPointOfEveryBreathAfterABlackPause)
{
    startAlternating(true);
    runFramesUntil(GetParam().seconds);

    EXPECT_EQ(view->isClockMode(), GetParam().side == Alternation::Side::Clock);
    EXPECT_NEAR(view->currentContentOpacity(), GetParam().opacity, 1e-6);
    EXPECT_EQ(view->contentHost().isHidden(), GetParam().opacity <= 0.001);
}

// The values follow 0.5 + 0.5 cos(πt / 6). At 6.3 s that would give about 0.006, so the 0 expected
// there comes from the black pause and not from the curve.
INSTANTIATE_TEST_SUITE_P(Times, AmbientAlternation,
    testing::Values(AmbientCase {"fullAtTheReference", 0, Alternation::Side::Temperature, 1},
        AmbientCase {"halfAtThreeSeconds", 3, Alternation::Side::Temperature, 0.5},
        AmbientCase {"firstSwitchAtSix", 6, Alternation::Side::Clock, 0},
        AmbientCase {"blackPause", 6.3, Alternation::Side::Clock, 0},
        AmbientCase {"halfAgainAtNine", 9, Alternation::Side::Clock, 0.5},
        AmbientCase {"fullAtTwelve", 12, Alternation::Side::Clock, 1},
        AmbientCase {"secondSwitchAtEighteen", 18, Alternation::Side::Temperature, 0},
        AmbientCase {"halfAtTwentyOne", 21, Alternation::Side::Temperature, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransitionsTest, ALateSwitchIsFollowedByTheBlackPauseAllTheSame)
{
    startAlternating(true);
    runFramesUntil(5.9);
    frameAt(7);
    ASSERT_TRUE(view->isClockMode());

    // The pause runs from the late switch at 7 s and still hides the content here, where the
    // breath alone would give about 0.13. The breath itself is not shifted: at 7.5 s the opacity
    // is the one due at that time, about 0.146.
    frameAt(7.4);
    EXPECT_TRUE(view->contentHost().isHidden());
    frameAt(7.5);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5 - 0.5 * std::sqrt(0.5), 1e-6);
}

TEST_F(TransitionsTest, TheAmbientSwitchHappensOncePerBreath)
{
    startAlternating(true);
    runFramesUntil(6);
    ASSERT_TRUE(view->isClockMode());

    // Every later frame of the dark half finds the cycle switched already.
    runFramesUntil(11.9);
    EXPECT_TRUE(view->isClockMode());
    // Dark points come at 6, 18 and 30 s, making the clock, the temperature and the clock again.
    // One switch too many or too few would leave the wrong side here.
    runFramesUntil(30);
    EXPECT_TRUE(view->isClockMode());
}

}  // namespace
}  // namespace vesk
