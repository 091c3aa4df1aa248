// The first seconds of a full screen as the host shows them: the principal view in a window as
// big as its screen, its frames 1/30 s apart on a manual clock, each followed by the real
// renderer, as the snapshot host drives it.
#include "saver/rendering/PictureInk.h"
#include "saver/rendering/RenderingWorld.h"

#include "platform/qt/render/OffscreenImage.h"
#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "saver/look/FontResolver.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/PremiumStartupView.h"
#include "support/BundledFonts.h"
#include "support/FakeWindow.h"
#include "support/LookPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vesk {
namespace {

// A moment whose seconds since 1970 are a multiple of the 1200 s horizontal drift period.
constexpr double periodStart = 1'416'667.0 * 1200;
constexpr Coordinate oslo {59.91, 10.75};

class StartupScreen : public testing::Test, protected test::RenderingWorld {
protected:
    // A new principal view, started at the clock's time, with a renderer of its own.
    void start(const Size& size)
    {
        m_startTime = clock.now();
        renderer.emplace(fontBackend());
        const Rect frame {{0, 0}, size};
        view = std::make_unique<PremiumStartupView>(frame, false, services);
        window = std::make_unique<test::FakeWindow>(frame, std::vector<ScreenInfo> {{"screen", frame}});
        window->show(*view);
        view->startAnimation();
        render();
    }

    // A temperature cached a minute ago for the manual place, so the digits show from the start.
    void cacheTemperature(double celsius)
    {
        SettingsSuite& suite = domain.defaults();
        ASSERT_TRUE(suite.setDouble(key::manualLatitude, oslo.latitude));
        ASSERT_TRUE(suite.setDouble(key::manualLongitude, oslo.longitude));
        ASSERT_TRUE(suite.setDouble(key::cachedTempRaw, celsius));
        ASSERT_TRUE(suite.setBool(key::cachedTempIsFahrenheit, false));
        ASSERT_TRUE(suite.setBool(key::cachedTempIsFeelsLike, false));
        ASSERT_TRUE(suite.setDouble(key::cachedTempTime, clock.now() - 60));
        ASSERT_TRUE(suite.setDouble(key::cachedLatitude, oslo.latitude));
        ASSERT_TRUE(suite.setDouble(key::cachedLongitude, oslo.longitude));
    }

    // The host's frames up to and including the one at `seconds` after the start.
    void runUntil(double seconds)
    {
        const auto last = std::lround(seconds * 30);
        for (long frame = std::lround((clock.now() - m_startTime) * 30) + 1; frame <= last; ++frame) {
            clock.set(m_startTime + double(frame) / 30);
            mainQueue.runDue();
            view->animateOneFrame();
            render();
        }
    }

    void render() { renderer->render(*view, picture); }

    void keep(const std::string& name) { EXPECT_EQ(writePng(picture, test::lookPicturePath(name)), std::error_code()); }

    std::optional<QtViewRenderer> renderer;
    std::unique_ptr<PremiumStartupView> view;
    std::unique_ptr<test::FakeWindow> window;
    QImage picture;

private:
    double m_startTime = 0;
};

struct BackgroundCase {
    const char* name;
    double seconds;   // after the start
    double fraction;  // of the background colour that shows
};

class StartupBackground : public StartupScreen, public testing::WithParamInterface<BackgroundCase> {};

// The background fades from the first frame on, although the saver view is drawn only once
// the host view's own fade has begun (0.45 s later): what shows is the product of both.
TEST_P(StartupBackground, FadesInFromTheFirstFrame)
{
    ASSERT_TRUE(domain.defaults().setString(key::bgColor, "#FFFFFFFF"));
    clock.set(periodStart);
    start({640, 360});
    runUntil(GetParam().seconds);
    keep(std::string("startup-background-") + GetParam().name);

    const QColor corner = picture.pixelColor(2, 2);
    EXPECT_NEAR(corner.redF(), GetParam().fraction, 0.05);
    EXPECT_NEAR(corner.greenF(), GetParam().fraction, 0.05);
    EXPECT_NEAR(corner.blueF(), GetParam().fraction, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Times, StartupBackground,
    testing::Values(BackgroundCase {"beforeTheHostFade", 0.4, 0}, BackgroundCase {"atEightTenths", 0.8, 0.372},
        BackgroundCase {"settled", 2.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class StartupDrift : public StartupScreen {
protected:
    // Where the digits' ink lies `seconds` after a start at the peak of the horizontal drift.
    Rect inkAt(double seconds)
    {
        runUntil(seconds);
        const auto box = test::PictureInk(picture, Color::white()).box();
        EXPECT_TRUE(box.has_value());
        return box.value_or(Rect {});
    }

    void startAtThePeak(bool drift)
    {
        // 300 s into the period the horizontal offset is at its largest: 0.015 × 3840 = 57.6.
        clock.set(periodStart + 300 - 1);
        ASSERT_TRUE(domain.defaults().setBool(key::burnInDrift, drift));
        cacheTemperature(21.6);
        start({3840, 2160});
    }
};

// The host sets the saver view's frame again when its fade begins; the same size must keep the
// drift offset, or the content jumps by all of it at the next drift step, 5 s after the start.
TEST_F(StartupDrift, TheContentDoesNotJumpAtTheFirstDriftStepAfterTheStart)
{
    startAtThePeak(true);
    const Rect before = inkAt(4.9);
    const Rect after = inkAt(5.1);
    keep("startup-drift-5.1s");
    EXPECT_NEAR(after.minX(), before.minX(), 1);
    EXPECT_NEAR(after.minY(), before.minY(), 1);
    EXPECT_NEAR(after.maxX(), before.maxX(), 1);

    view.reset();
    startAtThePeak(false);
    const Rect home = inkAt(4.9);
    EXPECT_NEAR(before.minX() - home.minX(), 58, 1) << "the drift offset was lost";
}

}  // namespace
}  // namespace vesk
