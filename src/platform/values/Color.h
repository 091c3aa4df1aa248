#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// An sRGB colour; every component is 0...1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // "#AARRGGBB", upper case, each component rounded to 0...255 with halves away from zero.
    [[nodiscard]] std::string toHex() const;
    // Six (RRGGBB, opaque) or eight (AARRGGBB) hexadecimal digits, after trimming white space
    // and dropping one leading "#"; anything else is none.
    [[nodiscard]] static std::optional<Color> fromHex(std::string_view text);
    // This colour moved towards `other` by `fraction` (0 keeps this one, 1 gives other).
    [[nodiscard]] Color blended(double fraction, const Color& other) const;
    [[nodiscard]] Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace vesk
