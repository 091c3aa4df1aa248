/*
 * Checks the plain state behind the alternation of temperature and clock: which side is shown,
 * when its hold began, and how far a cross-fade or an ambient switch has come. The methods change
 * the fields of their own concern and leave the others, so the tests set neighbouring fields first
 * and check that they survive.
 */
#include "saver/view/AlternationState.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(AlternationState, StartsOnTheTemperatureSideWithNothingRunning)
{
    const AlternationState state;
    EXPECT_EQ(state.phase, AlternatingPhase::Temperature);
    EXPECT_FALSE(state.phaseStart || state.transitionStart || state.lastAmbientSwitchTime);
    EXPECT_FALSE(state.isTransitioning || state.contentSwitched);
    // -1 means that no cycle has switched yet; forgetAmbientSwitches goes back to it.
    EXPECT_EQ(state.lastAmbientSwitchCycle, -1);
}

TEST(AlternationState, SwitchingGoesToTheOtherSideAndBack)
{
    AlternationState state;
    state.switchPhase();
    EXPECT_EQ(state.phase, AlternatingPhase::Clock);
    state.switchPhase();
    EXPECT_EQ(state.phase, AlternatingPhase::Temperature);
}

TEST(AlternationState, ACrossFadeStartsUnswitchedAndEndsWithoutItsStart)
{
    AlternationState state;
    state.phaseStart = 100;
    // Left over from an earlier fade, as it were: if startTransition kept it, the new fade would
    // count as already switched.
    state.contentSwitched = true;
    state.startTransition(160);
    EXPECT_TRUE(state.isTransitioning);
    EXPECT_EQ(state.transitionStart, 160);
    EXPECT_FALSE(state.contentSwitched);

    state.contentSwitched = true;
    state.endTransition();
    EXPECT_FALSE(state.isTransitioning || state.contentSwitched || state.transitionStart);
    // The side's hold is the caller's to restart.
    EXPECT_EQ(state.phaseStart, 100);
}

TEST(AlternationState, ForgettingTheAmbientSwitchesKeepsTheSideAndItsReference)
{
    AlternationState state;
    state.phase = AlternatingPhase::Clock;
    state.phaseStart = 25;
    // None of these are the initial values, so both a missed reset and a reset too many show.
    state.lastAmbientSwitchCycle = 2;
    state.lastAmbientSwitchTime = 31;
    state.forgetAmbientSwitches();
    EXPECT_EQ(state.lastAmbientSwitchCycle, -1);
    EXPECT_FALSE(state.lastAmbientSwitchTime);
    EXPECT_EQ(state.phase, AlternatingPhase::Clock);
    EXPECT_EQ(state.phaseStart, 25);
}

}  // namespace
}  // namespace vesk
