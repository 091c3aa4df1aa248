#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// A whole number as the display lays it out: its sign, and its decimal digits without it.
struct SignedDigits {
    bool negative = false;
    std::string digits;

    [[nodiscard]] static SignedDigits of(std::int64_t value);
    // Digit cells plus the sign cell.
    [[nodiscard]] std::int64_t cellCount() const { return static_cast<std::int64_t>(digits.size()) + (negative ? 1 : 0); }
};

}  // namespace vesk
