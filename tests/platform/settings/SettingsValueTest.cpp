/*
 * Checks how a stored settings value of one kind is read as another: as a bool, a double, an
 * integer or text. The bool and integer rules are tables of named cases, and the rest are single
 * checks.
 */
#include "platform/settings/SettingsValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace vesk {
namespace {

struct BoolCase {
    const char* name;
    SettingsValue value;
    bool expected;
};

class BoolReading : public testing::TestWithParam<BoolCase> {};

TEST_P(BoolReading, FollowsThePlatformRule)
{
    EXPECT_EQ(boolReading(GetParam().value), GetParam().expected);
}

// Text is true as YES, as true in any case or as a nonzero number, so 2 is true while 0 and maybe
// are false. Data is false even when its byte is not zero.
INSTANTIATE_TEST_SUITE_P(Values, BoolReading,
    testing::Values(BoolCase {"TextYES", std::string("YES"), true}, BoolCase {"TextTrueAnyCase", std::string("True"), true},
        BoolCase {"TextNonZeroNumber", std::string("2"), true}, BoolCase {"TextNO", std::string("NO"), false},
        BoolCase {"TextZero", std::string("0"), false}, BoolCase {"TextWord", std::string("maybe"), false},
        BoolCase {"NonZeroInteger", std::int64_t {-3}, true}, BoolCase {"ZeroInteger", std::int64_t {0}, false},
        BoolCase {"NonZeroDouble", 0.25, true}, BoolCase {"Data", Data {1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberReading, ConvertsBetweenKinds)
{
    // The leading number counts and the rest of the text is ignored.
    EXPECT_DOUBLE_EQ(doubleReading(std::string("59.91abc")), 59.91);
    EXPECT_DOUBLE_EQ(doubleReading(true), 1);
    EXPECT_EQ(integerReading(2.9), 2);
    EXPECT_EQ(textReading(std::int64_t {42}), "42");
    // Bytes have no text reading, which is reported as an absent value and not as an empty string.
    EXPECT_FALSE(textReading(Data {1, 2}).has_value());
}

struct IntegerCase {
    const char* name;
    SettingsValue value;
    std::int64_t expected;
};

class IntegerReading : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerReading, TruncatesAndSaturatesAtTheIntegerRange)
{
    EXPECT_EQ(integerReading(GetParam().value), GetParam().expected);
}

constexpr auto largest = std::numeric_limits<std::int64_t>::max();
constexpr auto smallest = std::numeric_limits<std::int64_t>::min();

// The largest integer, 2^63 - 1, has no exact double, so 2^63 is the first double past the range
// and must saturate before any cast; -2^63 still fits exactly. Finite values beyond the range
// saturate, while NaN and infinity give 0. The text -1e400 is too large for a double, becomes
// infinite and so gives 0 too.
INSTANTIATE_TEST_SUITE_P(Values, IntegerReading,
    testing::Values(IntegerCase {"NegativeFraction", -2.9, -2}, IntegerCase {"Huge", 1e300, largest},
        IntegerCase {"HugeNegative", -1e300, smallest}, IntegerCase {"JustPastTheLargest", 0x1p63, largest},
        IntegerCase {"TheSmallestExactly", -0x1p63, smallest}, IntegerCase {"HugeText", std::string("1e300 km"), largest},
        IntegerCase {"InfiniteText", std::string("-1e400"), 0},
        IntegerCase {"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0},
        IntegerCase {"Infinity", std::numeric_limits<double>::infinity(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
