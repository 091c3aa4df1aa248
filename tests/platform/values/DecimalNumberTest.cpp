/*
 * Checks that a text is read as a number only when the whole of it is a finite decimal number.
 */
#include "platform/values/DecimalNumber.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(DecimalNumberTest, ReadsTheWholeTextAsOneNumber)
{
    const std::pair<const char*, double> rows[] = {
        {"59.9139", 59.9139},
        {"-0.5", -0.5},
        {"+10.75", 10.75},
        {"1e2", 100},
        {"12", 12},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(parseDecimalNumber(text), value) << text;
}

TEST(DecimalNumberTest, RejectsAnythingBesideTheNumber)
{
    // The C library's strtod would accept several of these, such as " 1", "0x10", "nan" and "inf";
    // "1e999" is well formed but too large for a double.
    for (const char* text : {"", "+", "-", "++1", "+-1", " 1", "1 ", "1,5", "59.9N", "0x10", "abc", "nan", "-nan", "NaN", "inf",
             "+inf", "-infinity", "1e999"})
        EXPECT_FALSE(parseDecimalNumber(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace vesk
