/*
 * Asks for the device position once and prints it. Location needs a running Qt event loop, so the
 * work is queued first and the loop then runs until the manager reports or the time is up. The
 * outcome is read from the manager afterwards, not from the report.
 */
#include "cli/LocateCommand.h"

#include "platform/runtime/Translation.h"

#include "cli/CoordinateText.h"
#include "platform/runtime/SystemClock.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/qt/app/QtEventLoop.h"
#include "platform/qt/app/QtLocationService.h"
#include "platform/qt/app/QtMainQueue.h"
#include "saver/places/LocationManager.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/settings/SettingsKeys.h"

#include <functional>
#include <ostream>

namespace vesk {

namespace {

constexpr double locateTimeoutSeconds = 15;

// Ends the wait at the manager's first report, whatever it says.
class FirstReport final : public LocationManagerDelegate {
public:
    explicit FirstReport(std::function<void()> done)
        : m_done(std::move(done))
    {}

    void locationManagerDidUpdate() override { m_done(); }
    void locationManagerDidFail(const LocationError&) override { m_done(); }

private:
    std::function<void()> m_done;
};

}  // namespace

int runLocateCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty()) {
        err << tr("usage: vesk locate") << '\n';
        return 2;
    }
    QtEventLoop loop;
    QtMainQueue queue;
    SettingsDomain settings(SystemClock::shared());
    LocationManager manager(std::make_unique<QtLocationService>(SettingsDomain::suiteName), CurlHttpClient::shared(), queue);
    // Set before locating starts, so the user's choice holds for this request.
    manager.setUseIpFallback(settings.boolPref(key::useIpLocationFallback));
    const auto report = std::make_shared<FirstReport>([&loop] { loop.quit(); });
    manager.setDelegate(report);

    // Queued instead of called here, so that a report made at once quits a loop that is already
    // running.
    queue.async([&manager] { manager.startLocating(); });
    // Ends the wait if no report comes.
    queue.asyncAfter(locateTimeoutSeconds, [&loop] { loop.quit(); });
    loop.run();

    // A failure and a time-out both arrive here, and both print "unknown" if the manager has no
    // position.
    if (!manager.latitude() || !manager.longitude()) {
        out << "unknown\n";
        return 1;
    }
    out << coordinateText(*manager.latitude(), *manager.longitude()) << '\n';
    return 0;
}

}  // namespace vesk
