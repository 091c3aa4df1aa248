#pragma once

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/VeskView.h"
#include "support/FakeFontBackend.h"
#include "support/FakeWindow.h"
#include "support/RecordingPainter.h"
#include "support/SaverFakes.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"
#include "support/SharedSettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>

namespace vesk::test {

inline constexpr Rect screenFrame {0, 0, 2560, 1440};
inline constexpr Coordinate oslo {59.91, 10.75};

// A running saver view driven as its host drives it, on a manual clock in UTC, with the
// weather service, the location service and the other processes played by the test.
class SaverViewHarness : public testing::Test {
protected:
    SaverViewHarness() { tzset(); }
    ~SaverViewHarness() override
    {
        view.reset();
        tzset();
    }

    SettingsSuite& store() { return m_shared.suite(); }
    void setManualPlace(const Coordinate& place) { m_shared.setManualPlace(place); }

    // A weather cache written `ageSeconds` ago for `place`, in Celsius.
    void cacheTemperature(double celsius, const Coordinate& place, double ageSeconds = 60)
    {
        ASSERT_TRUE(store().setDouble(key::cachedTempRaw, celsius));
        ASSERT_TRUE(store().setBool(key::cachedTempIsFahrenheit, false));
        ASSERT_TRUE(store().setBool(key::cachedTempIsFeelsLike, false));
        ASSERT_TRUE(store().setDouble(key::cachedTempTime, clock.now() - ageSeconds));
        ASSERT_TRUE(store().setDouble(key::cachedLatitude, place.latitude));
        ASSERT_TRUE(store().setDouble(key::cachedLongitude, place.longitude));
    }

    VeskView& makeView(bool isPreview = false, const Rect& frame = screenFrame)
    {
        view = std::make_unique<VeskView>(frame, isPreview, services);
        return *view;
    }

    // Shows the view in a window of that frame on `screens` (the primary first), on the screen
    // of that index, or on an unknown one.
    void showInWindow(const Rect& windowFrame, std::vector<ScreenInfo> screens, std::optional<std::size_t> screenIndex = 0)
    {
        window = std::make_unique<FakeWindow>(windowFrame, std::move(screens), screenIndex);
        window->show(*view);
    }

    // The time passed since the start, whatever the wall clock was set to meanwhile.
    [[nodiscard]] double secondsSinceStart() const { return clock.monotonic() - ManualClock::monotonicStart; }

    // One host frame at that moment: due blocks run, then the frame, then the drawing of what
    // the frame marked.
    void frameAt(double secondsAfterStart)
    {
        clock.advance(secondsAfterStart - secondsSinceStart());
        mainQueue.runDue();
        view->animateOneFrame();
        ++frameCount;
        if (view->needsDisplay())
            drawView();
    }

    // The host's frames, 1/30 s apart, up to and including the one at `secondsAfterStart`.
    void runFramesUntil(double secondsAfterStart)
    {
        const double frameInterval = 1.0 / 30;
        while (secondsSinceStart() + frameInterval < secondsAfterStart - 1e-9)
            frameAt(secondsSinceStart() + frameInterval);
        frameAt(secondsAfterStart);
    }

    void drawView()
    {
        RecordingPainter painter;
        view->draw(painter);
        view->didDraw();
        ++drawCount;
        ASSERT_FALSE(painter.fills.empty());
        lastBackground = painter.fills.back().color;
    }

    // MET Norway answers the oldest open request with this air temperature.
    void answerTemperature(double celsius)
    {
        const std::string body = R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"air_temperature":)"
            + std::to_string(celsius) + "}}}}]}}";
        fakes.http.answerNext(ManualHttpClient::answer(200, body));
        mainQueue.runDue();
    }

    void answerWith(HttpResult result)
    {
        fakes.http.answerNext(std::move(result));
        mainQueue.runDue();
    }

    // Outside the NWS area a failure of MET Norway is final.
    void failWeather() { answerWith(ManualHttpClient::transportError()); }

    [[nodiscard]] std::size_t requestCount() const { return fakes.http.requests().size(); }

    [[nodiscard]] FakeLocationService& locationService() const { return *fakes.locationServices.back(); }

    // The characters of the digit cells, left to right.
    [[nodiscard]] std::string shownCharacters() const
    {
        std::string text;
        for (const DigitView* cell : view->digitViews())
            text += cell->character();
        return text;
    }

    SettingsSandbox sandbox;
    ScopedEnvironment utc {"TZ", "UTC"};
    const double startTime = 1'700'000'000;
    ManualClock clock {startTime};
    ManualMainQueue mainQueue {clock};
    FakeFontBackend backend;
    ProcessFonts fonts {backend, std::nullopt};
    SaverFakes fakes;
    SaverServices services = fakes.services(clock, mainQueue, fonts);
    std::optional<Color> lastBackground;
    int frameCount = 0;
    int drawCount = 0;
    std::unique_ptr<FakeWindow> window;
    std::unique_ptr<VeskView> view;

private:
    test::SharedSettingsStore m_shared;
};

}  // namespace vesk::test
