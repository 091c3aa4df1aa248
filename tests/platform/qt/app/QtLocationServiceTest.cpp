/*
 * Runs the location service on a recorded NMEA log in place of a receiver. The log's path goes
 * into an environment variable before the service is made; the location manager then takes
 * ownership of the service, starts it and reports to a recording delegate. Qt's event loop has to
 * run for the position to arrive. A path without a file must leave the service restricted.
 */
#include "platform/qt/app/QtLocationService.h"

#include "support/QtTestLoop.h"
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "saver/places/LocationManager.h"
#include "support/NmeaLog.h"
#include "support/RecordingLocationDelegate.h"
#include "support/ScopedEnvironment.h"
#include "support/ManualHttpClient.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vesk {
namespace {

using Reports = test::RecordingLocationDelegate;

class QtLocationServiceTest : public testing::Test {
protected:
    std::string writeLog(const std::string& contents) const
    {
        const std::string path = folder.file("device.nmea");
        // The temporary stream closes at the end of the statement, so the log is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    test::QtTestLoop loop;
    test::TemporaryFolder folder;
};

TEST_F(QtLocationServiceTest, TheManagerReportsThePositionOfAReplayedNmeaLog)
{
    const test::ScopedEnvironment device("VESK_NMEA_LOG", writeLog(test::dublinNmeaLog()));

    ManualClock clock;
    ManualMainQueue queue(clock);
    test::ManualHttpClient client;
    auto service = std::make_unique<QtLocationService>("app.vesk.vesk");
    // Kept because the pointer is moved into the manager below; valid only while the manager
    // lives.
    QtLocationService& qtService = *service;
    EXPECT_EQ(qtService.authorizationStatus(), LocationService::Authorization::NotDetermined);
    LocationManager manager(std::move(service), client, queue);
    const auto reports = std::make_shared<Reports>();
    manager.setDelegate(reports);
    manager.startLocating();

    ASSERT_TRUE(loop.runUntil([&] { return reports->updates > 0; }));
    EXPECT_NEAR(*manager.latitude(), 53.361337, 1e-6);
    EXPECT_NEAR(*manager.longitude(), -6.505620, 1e-6);
    EXPECT_EQ(qtService.authorizationStatus(), LocationService::Authorization::AuthorizedWhenInUse);
    EXPECT_TRUE(reports->failures.empty());
    // No request was made, so the position came from the log and not from a lookup over HTTP.
    EXPECT_TRUE(client.requests().empty());

    // One fix per start: the replay's later fix is not taken.
    loop.runUntil([] { return false; }, 1200);
    // The condition above never holds, so the loop ran its full 1200 ms and a second update had
    // time to show.
    EXPECT_EQ(reports->updates, 1);
    EXPECT_NEAR(*manager.longitude(), -6.505620, 1e-6);
}

TEST_F(QtLocationServiceTest, ALogThatIsNoFileLeavesTheServiceRestricted)
{
    const test::ScopedEnvironment device("VESK_NMEA_LOG", folder.file("missing.nmea"));
    QtLocationService service("app.vesk.vesk");
    EXPECT_EQ(service.authorizationStatus(), LocationService::Authorization::Restricted);
    // No expectation follows: starting and stopping a restricted service only has to return.
    service.startUpdatingLocation();
    service.stopUpdatingLocation();
}

}  // namespace
}  // namespace vesk
