#pragma once

#include "platform/view/Font.h"

#include <string>

namespace vesk {

class FontBackend;

// A line of small text made to fit a width: at the size asked for where it fits, else smaller,
// down to `smallestSize`, and below that broken into two lines at the space that balances them.
struct HintFit {
    static constexpr double smallestSize = 9;  // view units

    Font font;
    std::string text;  // the lines, separated by '\n'

    [[nodiscard]] static HintFit within(
        const FontBackend& fonts, const std::string& text, const Font& preferred, double maxWidth);
};

}  // namespace vesk
