/*
 * Splits two dotted version texts into integer fields and compares them from the left; the first
 * difference decides.
 */
#include "saver/options/VersionComparison.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace vesk {

namespace {

// `from_chars` takes a minus but no plus, so one plus is removed first; "+-5" keeps its plus and
// becomes 0, not -5.
std::int64_t fieldValue(std::string_view field)
{
    // A leading plus is a sign as much as a minus is.
    if (field.size() > 1 && field.front() == '+' && field[1] != '-')
        field.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // "3b" stops before its end and an overflowing number sets the error; both count as 0.
    if (error != std::errc() || end != field.data() + field.size())
        return 0;
    return value;
}

std::vector<std::int64_t> fields(std::string_view version)
{
    std::vector<std::int64_t> values;
    while (!version.empty()) {
        const auto dot = version.find('.');
        const auto field = version.substr(0, dot);
        if (!field.empty())
            values.push_back(fieldValue(field));
        if (dot == std::string_view::npos)
            break;
        version.remove_prefix(dot + 1);
    }
    return values;
}

}  // namespace

bool isVersionNewerThan(std::string_view a, std::string_view b)
{
    const auto first = fields(a);
    const auto second = fields(b);
    const std::size_t count = std::max(first.size(), second.size());
    for (std::size_t i = 0; i < count; ++i) {
        // "1.10" is newer than "1.9" because 10 > 9, and "1.2" equals "1.2.0".
        const std::int64_t x = i < first.size() ? first[i] : 0;
        const std::int64_t y = i < second.size() ? second[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

}  // namespace vesk
