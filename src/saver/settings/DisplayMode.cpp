/*
 * Translates display modes to their stored texts and back by searching one table in either
 * direction.
 */
#include "saver/settings/DisplayMode.h"

#include <array>
#include <utility>

namespace vesk {

namespace {

// A new mode needs a row and a larger array size; without a row it would be stored as
// "temperature" and read back as that.
constexpr std::array<std::pair<DisplayMode, std::string_view>, 4> modeTexts = {{
    {DisplayMode::Temperature, "temperature"},
    {DisplayMode::Clock, "clock"},
    {DisplayMode::Alternating, "alternating"},
    {DisplayMode::DualMonitor, "dualmonitor"},
}};

}  // namespace

std::string_view displayModeText(DisplayMode mode)
{
    for (const auto& [known, text] : modeTexts) {
        if (known == mode)
            return text;
    }
    return modeTexts.front().second;
}

DisplayMode parseDisplayMode(std::string_view text)
{
    for (const auto& [mode, known] : modeTexts) {
        // The match is exact, so "Clock" with a capital reads as the temperature.
        if (known == text)
            return mode;
    }
    return DisplayMode::Temperature;
}

}  // namespace vesk
