/*
 * Runs the built program's locate command and checks the position it prints from a device log or
 * from an IP lookup, and how it fails. Environment, settings and server answer must be in place
 * before locate() starts the child. That call copies the child's output and errors into the
 * fixture's out and err, so the checks read as they do for commands run through run().
 */
#include "CommandFixture.h"
#include "support/ChildProcess.h"
#include "support/NmeaLog.h"
#include "support/TemporaryFolder.h"

#include <fstream>

namespace vesk {
namespace {

// `vesk locate` runs its own Qt event loop, so it is run as the program itself.
class LocateCommandTest : public test::CommandFixture {
protected:
    int locate(const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> command = {std::string(VESK_BINARY_DIR) + "/bin/vesk", "locate"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result = test::ChildProcess::run(command);
        out = result.output;
        err = result.errors;
        return result.status;
    }

    // A failed ASSERT_TRUE marks the test as failed but returns only from this helper.
    void allowIpFallback() const { ASSERT_TRUE(userSettings()->setBool("useIpLocationFallback", true)); }

    test::TemporaryFolder folder;
};

TEST_F(LocateCommandTest, PrintsThePositionOfTheDevice)
{
    // The temporary stream is closed at the end of this statement, so the log is complete before
    // the child reads it.
    std::ofstream(folder.file("device.nmea"), std::ios::binary) << test::dublinNmeaLog();
    const test::ScopedEnvironment device("VESK_NMEA_LOG", folder.file("device.nmea"));
    EXPECT_EQ(locate(), 0);
    EXPECT_EQ(out, "53.3613,-6.5056\n");
    EXPECT_TRUE(server.received().empty());
}

TEST_F(LocateCommandTest, WithoutADeviceTheAllowedIpFallbackAnswersWithAPlainRequest)
{
    // Nothing creates this file in the test's folder, so there is no device to read.
    const test::ScopedEnvironment device("VESK_NMEA_LOG", folder.file("no-such-device.nmea"));
    allowIpFallback();
    server.answer("/", {200, {}, R"({"latitude":60.39126,"longitude":5.32206})"});
    EXPECT_EQ(locate(), 0);
    EXPECT_EQ(out, "60.3913,5.3221\n");
    const auto requests = server.received("/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/?fields=latitude,longitude");
    EXPECT_FALSE(requests[0].header("User-Agent"));
}

TEST_F(LocateCommandTest, AFailedIpLookupIsUnknown)
{
    const test::ScopedEnvironment device("VESK_NMEA_LOG", folder.file("no-such-device.nmea"));
    allowIpFallback();
    // The latitude is a JSON string here, not a number; the lookup counts as failed although its
    // text could be parsed.
    server.answer("/", {200, {}, R"({"latitude":"60.39","longitude":5.32})"});
    EXPECT_EQ(locate(), 1);
    EXPECT_EQ(out, "unknown\n");
}

TEST_F(LocateCommandTest, ArgumentsAreWrong)
{
    EXPECT_EQ(locate({"now"}), 2);
    EXPECT_EQ(err, "usage: vesk locate\n");
}

}  // namespace
}  // namespace vesk
