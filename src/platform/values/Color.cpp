/*
 * Converts colours between components of 0...1 and hexadecimal text, and mixes two colours.
 * Reading narrows the text in stages (trim, one "#", length check) before its digits become one
 * integer, from which each component is cut by a shift. Writing goes through toByte, so a finite
 * component out of range still fills exactly two digits.
 */
#include "platform/values/Color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>

namespace vesk {

namespace {

int toByte(double component)
{
    // Clamping after rounding holds 1.2 (306) at 255; 0.5 becomes 127.5 and then 128.
    return static_cast<int>(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

std::string_view trimmed(std::string_view text)
{
    // isspace is undefined for negative char values, which UTF-8 bytes can be, hence the cast.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::uint64_t> parseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'a' && c <= 'f')                                  ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')                                  ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0)
            return std::nullopt;
        // Cannot overflow here: fromHex passes at most eight digits, 32 of the 64 bits.
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

double byteAt(std::uint64_t value, int shift)
{
    return static_cast<double>((value >> shift) & 0xFF) / 255.0;
}

}  // namespace

std::string Color::toHex() const
{
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", toByte(alpha), toByte(red), toByte(green), toByte(blue));
    return text;
}

std::optional<Color> Color::fromHex(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    const auto value = parseHexDigits(text);
    if (!value)
        return std::nullopt;
    // Six digits leave bits 24 to 31 zero, which would read as transparent, so alpha is set to 1;
    // "FF8000" gives red 255/255, green 128/255 and blue 0.
    const double alpha = text.size() == 8 ? byteAt(*value, 24) : 1.0;
    return Color {byteAt(*value, 16), byteAt(*value, 8), byteAt(*value, 0), alpha};
}

Color Color::blended(double fraction, const Color& other) const
{
    const double f = std::clamp(fraction, 0.0, 1.0);
    const auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
}

}  // namespace vesk
