#include "platform/SqliteSettingsSuite.h"
#include "saver/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace vesk {
namespace {

const std::string saver = std::string(VESK_BINARY_DIR) + "/bin/vesk-saver";
// Refuses every connection: no snapshot reaches beyond this machine.
const std::string nowhere = "https://127.0.0.1:9";

class SnapshotHostTest : public testing::Test {
protected:
    std::unique_ptr<SettingsSuite> settings() { return SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk")); }

    void cacheFreshTemperature(double celsius)
    {
        auto suite = settings();
        suite->set(key::manualLatitude, SettingsValue(59.91));
        suite->set(key::manualLongitude, SettingsValue(10.75));
        suite->set(key::autoUnit, SettingsValue(false));
        suite->set(key::useFahrenheit, SettingsValue(false));
        suite->set(key::cachedLatitude, SettingsValue(59.91));
        suite->set(key::cachedLongitude, SettingsValue(10.75));
        suite->set(key::cachedTempRaw, SettingsValue(celsius));
        suite->set(key::cachedTempIsFahrenheit, SettingsValue(false));
        suite->set(key::cachedTempIsFeelsLike, SettingsValue(false));
        suite->set(key::cachedTempTime, SettingsValue(double(std::time(nullptr))));
        suite->synchronize();
    }

    // Runs a snapshot and loads it; a failed run fails the test.
    QImage snapshot(const std::string& size, const std::string& at, bool preview = false)
    {
        const std::string file = sandbox.folder().file("snapshot.png");
        std::vector<std::string> command {saver, "--snapshot", file, "--size", size, "--at", at};
        if (preview)
            command.push_back("--preview");
        const auto result = test::ChildProcess::run(command);
        EXPECT_EQ(result.status, 0) << result.errors;
        return QImage(QString::fromStdString(file));
    }

    test::SettingsSandbox sandbox;
    test::ScopedEnvironment metNorway {"VESK_MET_NORWAY_URL", nowhere};
    test::ScopedEnvironment nws {"VESK_NWS_URL", nowhere};
    test::ScopedEnvironment nominatim {"VESK_NOMINATIM_URL", nowhere};
    test::ScopedEnvironment ipLocation {"VESK_IP_LOCATION_URL", nowhere};
    test::ScopedEnvironment website {"VESK_WEBSITE_URL", nowhere};
};

int brightestChannel(const QImage& image)
{
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max({brightest, qRed(row[x]), qGreen(row[x]), qBlue(row[x])});
    }
    return brightest;
}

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
    auto suite = settings();
    suite->set(key::bgColor, SettingsValue(std::string("#FF3399FF")));
    suite->set(key::burnInDrift, SettingsValue(false));
    suite->synchronize();

    for (const bool preview : {false, true}) {
        const QImage picture = snapshot(preview ? "320x200" : "1280x720", "0.5", preview);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(brightestChannel(picture), 16) << (preview ? "preview" : "full screen");
    }
}

TEST_F(SnapshotHostTest, AFileThatCannotBeWrittenEndsWithStatus1)
{
    const auto result = test::ChildProcess::run({saver, "--snapshot", "/proc/vesk/x.png", "--size", "64x64", "--at", "0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("vesk-saver: cannot write /proc/vesk/x.png"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace vesk
