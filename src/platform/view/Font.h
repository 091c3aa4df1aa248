#pragma once

#include <string>

namespace vesk {

enum class FontWeight { Regular, Medium, Bold };

// A font as the saver names it: a family at a size in view units (never typographic points
// that scale with the screen's DPI).
struct Font {
    std::string family;
    double pixelSize = 12;
    FontWeight weight = FontWeight::Regular;

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace vesk
