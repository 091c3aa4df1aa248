// The cost of drawing the temperature full screen at 3840 x 2160: the first frame, which draws
// every layer, a fade frame, which only paints the content's ink at a new alpha, and a step of
// the drift, which paints only the pixels the move changes.
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "saver/look/FontResolver.h"
#include "saver/view/VeskView.h"
#include "support/SaverFakes.h"
#include "support/TemporaryFolder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace vesk {
namespace {

constexpr Rect screenFrame {0, 0, 3840, 2160};

// The settings folder goes with the process's other statics at exit, unlike the environment,
// which is never torn down.
const test::TemporaryFolder& configHome()
{
    static const test::TemporaryFolder folder;
    return folder;
}

// Offscreen Qt, and settings in a folder of their own rather than the user's.
struct BenchEnvironment {
    BenchEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("XDG_CONFIG_HOME", configHome().path().c_str(), 1);
        static int argc = 1;
        static char name[] = "look_bench";
        static char* argv[] = {name, nullptr};
        // Kept for the process's life: Qt must not be torn down among the exit handlers.
        application = new QGuiApplication(argc, argv);
        backend = new QtFontBackend;
        fonts = new ProcessFonts(*backend, std::string(VESK_SAVER_BUNDLE) + "/Contents/Resources");
        FontResolver::registerBundledFonts(*fonts);
    }

    QGuiApplication* application;
    QtFontBackend* backend;
    ProcessFonts* fonts;
    ManualClock clock;
    ManualMainQueue mainQueue {clock};
    test::SaverFakes fakes;
};

BenchEnvironment& environment()
{
    static BenchEnvironment* shared = new BenchEnvironment;
    return *shared;
}

// A screen as the host shows it: a black root with the saver view showing −12° over it.
struct Screen {
    Screen()
        : services(environment().fakes.services(environment().clock, environment().mainQueue, *environment().fonts))
    {
        root->setLayerBackgroundColor(Color::black());
        view = root->addSubview(std::make_unique<VeskView>(screenFrame, false, services));
        view->weather().currentTemperature = -12;
        view->weather().currentTemperatureRaw = -12.0;
        view->setupDigitViews(3);
        view->displayTemperature(-12);
        // Faded in, as the frame loop leaves it.
        view->contentHost().setHidden(false);
        view->contentHost().setAlpha(1);
    }

    SaverServices services;
    std::unique_ptr<View> root = std::make_unique<View>(screenFrame);
    VeskView* view = nullptr;
};

void firstRenderOfTemperature(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<Screen>();
        QtViewRenderer renderer(*environment().backend);
        QImage target;
        state.ResumeTiming();
        benchmark::DoNotOptimize(renderer.render(*screen->root, target));
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstRenderOfTemperature)->Unit(benchmark::kMillisecond);

// Frames of a fade: the content's alpha steps on, and `paint` brings the picture up to date.
template<typename Paint>
void fadeFrames(benchmark::State& state, Screen& screen, Paint paint)
{
    paint();
    double alpha = 0.5;
    for (auto _ : state) {
        alpha = alpha > 0.9 ? 0.1 : alpha + 0.01;
        screen.view->contentHost().setAlpha(alpha);
        benchmark::DoNotOptimize(paint());
    }
}

void alphaRecomposite(benchmark::State& state)
{
    Screen screen;
    QtViewRenderer renderer(*environment().backend);
    QImage target;
    fadeFrames(state, screen, [&] { return renderer.render(*screen.root, target); });
}
BENCHMARK(alphaRecomposite)->Unit(benchmark::kMillisecond);

// A fade frame as the X11 presenter asks for it: in bands of 256 rows, the glyphs' insides left
// to the display server's fills.
void alphaInBands(benchmark::State& state)
{
    Screen screen;
    QtViewRenderer renderer(*environment().backend);
    QImage band(3840, 256, QImage::Format_ARGB32_Premultiplied);
    const auto ignore = [](const QImage&, const QPoint&, const QRegion&, const std::vector<QtViewRenderer::SolidFill>&) {};
    fadeFrames(state, screen, [&] { return renderer.renderInBands(*screen.root, band, ignore); });
}
BENCHMARK(alphaInBands)->Unit(benchmark::kMillisecond);

// A step of the burn-in drift: the content moves by a pixel.
void driftStep(benchmark::State& state)
{
    Screen screen;
    QtViewRenderer renderer(*environment().backend);
    QImage target;
    renderer.render(*screen.root, target);
    double x = 0;
    for (auto _ : state) {
        x = x == 0 ? 1 : 0;
        screen.view->contentHost().setFrameOrigin({x, 0});
        benchmark::DoNotOptimize(renderer.render(*screen.root, target));
    }
}
BENCHMARK(driftStep)->Unit(benchmark::kMillisecond);

void unchangedFrame(benchmark::State& state)
{
    Screen screen;
    QtViewRenderer renderer(*environment().backend);
    QImage target;
    renderer.render(*screen.root, target);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render(*screen.root, target));
}
BENCHMARK(unchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesk
