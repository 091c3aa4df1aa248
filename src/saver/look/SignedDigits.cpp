/*
 * Splits a number's text rather than negating its value, so even the smallest int64_t works.
 */
#include "saver/look/SignedDigits.h"

namespace vesk {

SignedDigits SignedDigits::of(std::int64_t value)
{
    const std::string text = std::to_string(value);
    if (text.front() == '-')
        return {true, text.substr(1)};
    return {false, text};
}

}  // namespace vesk
