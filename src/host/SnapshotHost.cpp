/*
 * Renders a view off-screen in a plain loop, then writes the image as a PNG. Clock and main queue
 * are manual, so time moves only when the loop sets it: each turn waits for web requests, advances
 * the clock, runs the work now due and then the frame.
 */
#include "host/SnapshotHost.h"

#include "platform/runtime/Translation.h"
#include "host/OffscreenSurface.h"
#include "host/PrincipalViewDriver.h"
#include "host/SaverProcess.h"
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/runtime/SystemClock.h"
#include "platform/qt/render/OffscreenImage.h"

#include <cmath>
#include <ostream>

namespace vesk {

namespace {

constexpr double frameInterval = 1.0 / 30;  // seconds of virtual time per frame

}  // namespace

int runSnapshotHost(const HostOptions& options, std::ostream& err)
{
    const double startTime = SystemClock::shared().now();
    ManualClock clock(startTime);
    ManualMainQueue mainQueue(clock);
    SaverProcess process(clock, mainQueue);
    OffscreenSurface surface(options.size);
    PrincipalViewDriver driver(process.services(), process.fontBackend(), surface, options.isPreview);

    driver.start(false);
    // 2 s gives 60 frames and 1.01 s gives 30. At zero no frame runs, and the image holds what the
    // driver painted on construction.
    const auto frames = std::lround(options.snapshotTime / frameInterval);
    for (long frame = 1; frame <= frames; ++frame) {
        // A real request takes no virtual time: its answer comes before the clock moves on.
        static_cast<void>(process.httpClient().waitUntilIdle());
        // Computed from the frame number, so rounding errors do not add up over a long run.
        clock.set(startTime + double(frame) * frameInterval);
        mainQueue.runDue();
        driver.runFrame();
    }

    if (const auto error = writePng(surface.image(), options.snapshotPath)) {
        err << "vesk-saver: "
            << trFormat("cannot write {file}: {reason}", {{"file", options.snapshotPath}, {"reason", error.message()}}) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vesk
