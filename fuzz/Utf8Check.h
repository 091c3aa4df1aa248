/*
 * Decodes one sequence at a time: the lead byte gives the length and top bits, each following byte
 * adds six bits, and the finished code point is range-checked. Empty text passes.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace vesk::fuzz {

// Whether the bytes are UTF-8 as RFC 3629 has it: shortest forms only, no surrogates, nothing
// beyond U+10FFFF.
[[nodiscard]] inline bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only begin overlong forms of values below
        // 0x80.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // Catches what the lead byte alone lets through: E0 80 80 gives 0, ED A0 80 gives 0xD800,
        // F4 90 80 80 gives 0x110000.
        if (point < shortest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

}  // namespace vesk::fuzz
