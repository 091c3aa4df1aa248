#include "SaverProgramTest.h"

#include "platform/SqliteSettingsSuite.h"
#include "saver/SettingsKeys.h"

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

void SaverProgramTest::setText(const char* key, const std::string& value) const
{
    auto suite = settings();
    suite->set(key, SettingsValue(value));
    suite->synchronize();
}

void SaverProgramTest::setBool(const char* key, bool value) const
{
    auto suite = settings();
    suite->set(key, SettingsValue(value));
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

int pixelsNear(const QImage& image, QRgb colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance)
                ++count;
        }
    }
    return count;
}

}  // namespace vesk::test
