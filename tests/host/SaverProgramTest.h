#pragma once

#include "platform/settings/SettingsSuite.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk::test {

// A fixture for tests that run vesk-saver or vesk: a settings domain of their own, every web
// service pointed at a port that refuses (nothing reaches beyond this machine), and Qt's
// platform left for the programs to choose.
class SaverProgramTest : public testing::Test {
protected:
    static inline const std::string saver = std::string(VESK_BINARY_DIR) + "/bin/vesk-saver";
    static inline const std::string vesk = std::string(VESK_BINARY_DIR) + "/bin/vesk";

    [[nodiscard]] std::unique_ptr<SettingsSuite> settings() const;
    // A manual place in Oslo with a temperature cached for it just now, in Celsius.
    void cacheFreshTemperature(double celsius) const;
    static void cacheFreshTemperature(SettingsSuite& suite, double celsius);
    void setText(const char* key, const std::string& value) const;
    void setBool(const char* key, bool value) const;
    // Runs `vesk-saver --snapshot` at that size and time and loads the picture; a failed run
    // fails the test.
    [[nodiscard]] QImage snapshot(const std::string& size, const std::string& at, bool preview = false) const;

    SettingsSandbox sandbox;

private:
    static inline const std::string nowhere = "https://127.0.0.1:9";
    ScopedEnvironment m_platform {"QT_QPA_PLATFORM", std::nullopt};
    ScopedEnvironment m_metNorway {"VESK_MET_NORWAY_URL", nowhere};
    ScopedEnvironment m_nws {"VESK_NWS_URL", nowhere};
    ScopedEnvironment m_nominatim {"VESK_NOMINATIM_URL", nowhere};
    ScopedEnvironment m_ipLocation {"VESK_IP_LOCATION_URL", nowhere};
    ScopedEnvironment m_website {"VESK_WEBSITE_URL", nowhere};
};

// The largest red, green or blue value in the picture.
[[nodiscard]] int brightestChannel(const QImage& image);
// How many pixels are within `tolerance` of `colour` in every channel.
[[nodiscard]] int pixelsNear(const QImage& image, QRgb colour, int tolerance = 8);
// The runs of columns (first and last, inclusive) that hold pixels within `tolerance` of
// `colour`: one for each glyph, or group of glyphs that touch.
[[nodiscard]] std::vector<std::pair<int, int>> columnRunsOf(const QImage& image, QRgb colour, int tolerance = 8);

}  // namespace vesk::test
