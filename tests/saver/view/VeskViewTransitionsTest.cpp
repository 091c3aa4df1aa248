#include "SaverViewHarness.h"

#include "saver/look/Smoothstep.h"

#include <cmath>

namespace vesk {
namespace {

class TransitionsTest : public test::SaverViewHarness {
protected:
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
        ASSERT_EQ(view->alternatingPhaseStart(), startTime);
    }
};

TEST_F(TransitionsTest, HoldsEachSideAMinuteThenCrossFadesThroughDarkness)
{
    startAlternating(false);
    runFramesUntil(59.9);
    EXPECT_FALSE(view->isTransitioning());
    EXPECT_EQ(view->currentContentOpacity(), 1);

    runFramesUntil(60);
    EXPECT_TRUE(view->isTransitioning());
    runFramesUntil(63);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);
    EXPECT_FALSE(view->isClockMode());

    runFramesUntil(66);
    EXPECT_EQ(view->alternatingPhase(), AlternatingPhase::Clock);
    EXPECT_TRUE(view->isClockMode());
    EXPECT_TRUE(view->contentHost().isHidden());
    runFramesUntil(69);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);

    runFramesUntil(72);
    EXPECT_FALSE(view->isTransitioning());
    EXPECT_EQ(view->currentContentOpacity(), 1);
    EXPECT_EQ(view->alternatingPhaseStart(), startTime + 72);

    runFramesUntil(72 + 60 + 12);
    EXPECT_EQ(view->alternatingPhase(), AlternatingPhase::Temperature);
    EXPECT_EQ(shownCharacters(), "22");
}

TEST_F(TransitionsTest, ALateFrameSwitchesAndStartsTheFadeInFromThatMoment)
{
    startAlternating(false);
    runFramesUntil(60);
    ASSERT_TRUE(view->isTransitioning());

    frameAt(69);
    EXPECT_TRUE(view->isClockMode());
    EXPECT_EQ(view->currentContentOpacity(), 0);
    EXPECT_TRUE(view->contentHost().isHidden());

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
    EXPECT_EQ(view->alternatingPhase(), AlternatingPhase::Clock);
    EXPECT_TRUE(view->isClockMode());
    EXPECT_TRUE(view->contentHost().isHidden());
    // Once the alternation ends, the content counts as faded in.
    EXPECT_EQ(view->animationStartTime(), clock.now() - 2);

    view->switchAlternatingContentAtZero();
    EXPECT_EQ(view->alternatingPhase(), AlternatingPhase::Temperature);
    EXPECT_FALSE(view->isClockMode());
    EXPECT_EQ(shownCharacters(), "  ");
    EXPECT_EQ(view->currentContentOpacity(), 0);
}

struct AmbientCase {
    const char* name;
    double seconds;  // after the reference point
    AlternatingPhase phase;
    double opacity;
};

class AmbientAlternation : public TransitionsTest, public testing::WithParamInterface<AmbientCase> { };

TEST_P(AmbientAlternation, SwitchesAtTheDarkPointOfEveryBreathAfterABlackPause)
{
    startAlternating(true);
    runFramesUntil(GetParam().seconds);

    EXPECT_EQ(view->alternatingPhase(), GetParam().phase);
    EXPECT_EQ(view->isClockMode(), GetParam().phase == AlternatingPhase::Clock);
    EXPECT_NEAR(view->currentContentOpacity(), GetParam().opacity, 1e-6);
    EXPECT_EQ(view->contentHost().isHidden(), GetParam().opacity <= 0.001);
}

INSTANTIATE_TEST_SUITE_P(Times, AmbientAlternation,
    testing::Values(
        AmbientCase {"fullAtTheReference", 0, AlternatingPhase::Temperature, 1},
        AmbientCase {"halfAtThreeSeconds", 3, AlternatingPhase::Temperature, 0.5},
        AmbientCase {"firstSwitchAtSix", 6, AlternatingPhase::Clock, 0},
        AmbientCase {"blackPause", 6.3, AlternatingPhase::Clock, 0},
        AmbientCase {"halfAgainAtNine", 9, AlternatingPhase::Clock, 0.5},
        AmbientCase {"fullAtTwelve", 12, AlternatingPhase::Clock, 1},
        AmbientCase {"secondSwitchAtEighteen", 18, AlternatingPhase::Temperature, 0},
        AmbientCase {"halfAtTwentyOne", 21, AlternatingPhase::Temperature, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransitionsTest, ALateSwitchIsFollowedByTheBlackPauseAllTheSame)
{
    startAlternating(true);
    runFramesUntil(5.9);
    frameAt(7);
    ASSERT_EQ(view->alternatingPhase(), AlternatingPhase::Clock);

    frameAt(7.4);
    EXPECT_TRUE(view->contentHost().isHidden());
    frameAt(7.5);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5 - 0.5 * std::sqrt(0.5), 1e-6);
}

TEST_F(TransitionsTest, TheAmbientSwitchHappensOncePerBreath)
{
    startAlternating(true);
    runFramesUntil(6);
    ASSERT_EQ(view->alternatingPhase(), AlternatingPhase::Clock);

    // Every later frame of the dark half finds the cycle switched already.
    runFramesUntil(11.9);
    EXPECT_EQ(view->alternatingPhase(), AlternatingPhase::Clock);
    runFramesUntil(30);
    EXPECT_EQ(view->alternatingPhase(), AlternatingPhase::Clock);
}

}  // namespace
}  // namespace vesk
