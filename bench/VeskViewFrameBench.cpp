/*
 * Measures what one animation frame costs a full-screen VeskView in the temperature and clock
 * modes. A saver is seeded with settings and run past its start-up before timing begins; then each
 * iteration moves a manual clock by a thirtieth of a second and animates once. Drawing is only
 * acknowledged, so no painting is included.
 */
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/VeskView.h"
#include "support/FakeFontBackend.h"
#include "support/SaverFakes.h"
#include "support/SettingsSandbox.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vesk;

// A full-screen saver view whose start-up has long settled: nothing is due but the frame's own
// comparisons, a drift step every 5 s and a refresh every 600 s.
class SettledSaver {
public:
    explicit SettledSaver(const char* displayMode)
    {
        // The settings go in before the view exists, with the cached temperature stamped at the
        // clock's present time, so its age starts at zero.
        auto store = openSettingsSuite(SettingsDomain::suiteName);
        const bool stored = store->setString(key::displayMode, displayMode) && store->setDouble(key::manualLatitude, 59.91)
            && store->setDouble(key::manualLongitude, 10.75) && store->setDouble(key::cachedTempRaw, 21.6)
            && store->setBool(key::cachedTempIsFahrenheit, false) && store->setDouble(key::cachedTempTime, clock.now())
            && store->setDouble(key::cachedLatitude, 59.91) && store->setDouble(key::cachedLongitude, 10.75);
        if (!stored)
            throw std::runtime_error("the settled saver's settings were not stored");

        view = std::make_unique<VeskView>(Rect {0, 0, 3840, 2160}, false, services);
        view->startAnimation();
        view->noteLiveWeatherArrived();
        // 900 frames of 1/30 s: 30 simulated seconds pass before anything is timed.
        for (int frame = 0; frame < 30 * 30; ++frame)
            frameAfter(1.0 / 30);
    }

    void frameAfter(double seconds)
    {
        // The clock moves first, so the frame is computed for the new time. At 1/30 s a call, 150
        // calls span one 5 s drift interval.
        clock.advance(seconds);
        view->animateOneFrame();
        if (view->needsDisplay())
            view->didDraw();
    }

    // Declaration order matters: later members are built from earlier ones, and the view, declared
    // last, is destroyed first.
    test::SettingsSandbox sandbox;
    ManualClock clock;
    ManualMainQueue mainQueue {clock};
    test::FakeFontBackend fontBackend;
    ProcessFonts fonts {fontBackend, std::nullopt};
    test::SaverFakes fakes;
    SaverServices services = fakes.services(clock, mainQueue, fonts);
    std::unique_ptr<VeskView> view;
};

void steadyFrame(benchmark::State& state, const char* displayMode)
{
    SettledSaver saver(displayMode);
    for (auto _ : state)
        saver.frameAfter(1.0 / 30);
}

void animateOneFrameShowingTheTemperature(benchmark::State& state)
{
    steadyFrame(state, "temperature");
}
BENCHMARK(animateOneFrameShowingTheTemperature);

void animateOneFrameShowingTheClock(benchmark::State& state)
{
    steadyFrame(state, "clock");
}
BENCHMARK(animateOneFrameShowingTheClock);

}  // namespace
