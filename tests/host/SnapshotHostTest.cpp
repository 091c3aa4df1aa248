#include "SaverProgramTest.h"

#include "saver/settings/SettingsKeys.h"
#include "saver/weather/RequestPolicy.h"
#include "support/ChildProcess.h"
#include "support/HttpsTestServer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vesk {
namespace {

using SnapshotHostTest = test::SaverProgramTest;

TEST_F(SnapshotHostTest, WritesAPictureOfTheRequestedSize)
{
    const QImage picture = snapshot("640x360", "0");
    EXPECT_EQ(picture.size(), QSize(640, 360));
}

// The host view's fade has only just begun at 0.5 s: a bright background and a known
// temperature still show as (nearly) black.
TEST_F(SnapshotHostTest, HalfASecondAfterTheStartTheScreenIsStillBlack)
{
    cacheFreshTemperature(21.6);
    setText(key::bgColor, "#FF3399FF");
    setBool(key::burnInDrift, false);

    for (const bool preview : {false, true}) {
        const QImage picture = snapshot(preview ? "320x200" : "1280x720", "0.5", preview);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(test::brightestChannel(picture), 16) << (preview ? "preview" : "full screen");
    }
}

// The virtual clock waits for each answer, so the snapshot asks as a real saver does: at the
// start and once more 600 s later, when the answer without Expires has gone stale.
TEST_F(SnapshotHostTest, AgainstALocalServerItAsksAtTheStartAndAfterTenMinutes)
{
    constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";
    test::HttpsTestServer server;
    const test::ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    const test::ScopedEnvironment metNorway {"VESK_MET_NORWAY_URL", server.baseURL()};
    server.answer(
        metNoPath, {200, {}, R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"air_temperature":7}}}}]}})"});
    ASSERT_TRUE(settings()->setDouble(key::manualLatitude, 59.9139));
    ASSERT_TRUE(settings()->setDouble(key::manualLongitude, 10.75));
    setBool(key::burnInDrift, false);

    const QImage picture = snapshot("640x360", "620");
    const auto requests = server.received(metNoPath);
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests)
        EXPECT_TRUE(request.header("User-Agent").value_or("").starts_with("vesk-screensaver/" VESK_PROJECT_VERSION " ("));
    EXPECT_EQ(test::columnRunsOf(picture, qRgb(255, 255, 255), 40).size(), 2u) << "the 7 and its ring";
    EXPECT_EQ(settings()->doubleForKey(key::cachedTempRaw), 7);
    // The second answer came in the frame after the one that asked for it.
    const std::string url = server.baseURL() + metNoPath + "?lat=59.9139&lon=10.75";
    const double askedAt = settings()->doubleForKey(RequestPolicy::key("exp", url)) - RequestPolicy::minimumFreshness;
    EXPECT_NEAR(settings()->doubleForKey(key::cachedTempTime) - askedAt, 1.0 / 30, 0.01);
}

TEST_F(SnapshotHostTest, AFileThatCannotBeWrittenEndsWithStatus1)
{
    const auto result = test::ChildProcess::run({saver, "--snapshot", "/proc/vesk/x.png", "--size", "64x64", "--at", "0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("vesk-saver: cannot write /proc/vesk/x.png"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace vesk
