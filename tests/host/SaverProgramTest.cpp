/*
 * Gives the program tests their stored settings, their pictures and the means to measure them. A
 * test first writes settings through a suite on the sandbox's file, then snapshot() runs the saver
 * as a separate process that draws a PNG, and the pixel functions count or group what is in the
 * image. Settings have to be written and synchronised before the run they are meant for.
 */
#include "SaverProgramTest.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace vesk::test {

std::unique_ptr<SettingsSuite> SaverProgramTest::settings() const
{
    return SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"));
}

void SaverProgramTest::cacheFreshTemperature(double celsius) const
{
    // The suite that settings() returns is a temporary that lives until the end of this statement,
    // long enough for the call.
    cacheFreshTemperature(*settings(), celsius);
}

// The cached place equals the manual one, the cached unit agrees with the chosen one and the time
// is now, so the entry matches the settings beside it. A failed ASSERT leaves only this function,
// not the calling test.
void SaverProgramTest::cacheFreshTemperature(SettingsSuite& suite, double celsius)
{
    ASSERT_TRUE(suite.set(key::manualLatitude, SettingsValue(59.91)));
    ASSERT_TRUE(suite.set(key::manualLongitude, SettingsValue(10.75)));
    ASSERT_TRUE(suite.set(key::autoUnit, SettingsValue(false)));
    ASSERT_TRUE(suite.set(key::useFahrenheit, SettingsValue(false)));
    ASSERT_TRUE(suite.set(key::cachedLatitude, SettingsValue(59.91)));
    ASSERT_TRUE(suite.set(key::cachedLongitude, SettingsValue(10.75)));
    ASSERT_TRUE(suite.set(key::cachedTempRaw, SettingsValue(celsius)));
    ASSERT_TRUE(suite.set(key::cachedTempIsFahrenheit, SettingsValue(false)));
    ASSERT_TRUE(suite.set(key::cachedTempIsFeelsLike, SettingsValue(false)));
    ASSERT_TRUE(suite.set(key::cachedTempTime, SettingsValue(double(std::time(nullptr)))));
    suite.synchronize();
}

void SaverProgramTest::setText(const char* key, const std::string& value) const
{
    auto suite = settings();
    ASSERT_TRUE(suite->set(key, SettingsValue(value)));
    suite->synchronize();
}

void SaverProgramTest::setBool(const char* key, bool value) const
{
    auto suite = settings();
    ASSERT_TRUE(suite->set(key, SettingsValue(value)));
    suite->synchronize();
}

int brightestChannel(const QImage& image)
{
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            brightest = std::max({brightest, qRed(pixel), qGreen(pixel), qBlue(pixel)});
        }
    }
    return brightest;
}

namespace {

bool isNear(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance
        && std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

}  // namespace

int pixelsNear(const QImage& image, QRgb colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += isNear(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

std::vector<std::pair<int, int>> columnRunsOf(const QImage& image, QRgb colour, int tolerance)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = isNear(image.pixel(x, y), colour, tolerance);
        if (!inked)
            continue;
        // A column right after the last run extends it and a gap starts a new one: inked columns
        // 3, 4, 5 and 9 give (3, 5) and (9, 9).
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

QImage SaverProgramTest::snapshot(const std::string& size, const std::string& at, bool preview) const
{
    const std::string file = sandbox.folder().file("snapshot.png");
    std::vector<std::string> command {saver, "--snapshot", file, "--size", size, "--at", at};
    if (preview)
        command.push_back("--preview");
    const auto result = ChildProcess::run(command);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; a file that cannot
    // be loaded gives a null image.
    EXPECT_EQ(result.status, 0) << result.errors;
    return QImage(QString::fromStdString(file));
}

}  // namespace vesk::test
