// Start to first frame of a whole vesk-saver process: from starting `vesk-saver -window-id W`
// until W, a white window the size of the screen, shows the saver's first frame (its black
// backdrop). Needs an X display; bench/start-to-first-frame.sh runs it on a 3840x2160 Xvfb.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

constexpr unsigned long white = 0xFFFFFF;
constexpr auto patience = std::chrono::seconds(10);

pid_t startSaver(unsigned long window)
{
    const std::string saver = VESK_SAVER_PROGRAM;
    const std::string id = std::to_string(window);
    char* argv[] = {const_cast<char*>(saver.c_str()), const_cast<char*>("-window-id"), const_cast<char*>(id.c_str()), nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The pixel in the middle of the window, as the server has it now.
unsigned long middlePixel(Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage(display, window, width / 2, height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return white;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void startToFirstFrame(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("needs an X display");
        return;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    for (auto _ : state) {
        const Window window
            = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height), 0, 0, white);
        XMapWindow(display, window);
        XSync(display, False);

        const auto start = std::chrono::steady_clock::now();
        const pid_t saver = startSaver(window);
        auto now = start;
        while (saver > 0 && middlePixel(display, window, width, height) == white && now - start < patience)
            now = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(now - start).count());

        if (saver > 0) {
            kill(saver, SIGTERM);
            waitpid(saver, nullptr, 0);
        }
        XDestroyWindow(display, window);
        XSync(display, False);
        if (saver <= 0 || now - start >= patience) {
            state.SkipWithError("the saver showed no frame");
            break;
        }
    }
    XCloseDisplay(display);
}
BENCHMARK(startToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
