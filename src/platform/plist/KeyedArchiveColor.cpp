/*
 * Extracts one NSColor from a keyed archive. The archive's objects sit in the $objects array and
 * name each other by UID, an index into it; the code goes from $top to the colour, checks its
 * class, then reads its components. A wrong structure gives none, while a colour object whose
 * component text is absent or unreadable gives opaque black.
 */
#include "platform/plist/KeyedArchiveColor.h"

#include "platform/plist/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <string_view>
#include <vector>

namespace vesk {

namespace {

// A colour archive is a few hundred bytes; the guard refuses anything much larger.
constexpr std::size_t maxArchiveBytes = 64 * 1024;

// The numbers of a component text such as "1 0.5 0 1", clamped to 0...1: empty when the text
// cannot be read, none when a number is NaN, infinite or beyond a double, which no colour has.
std::optional<std::vector<double>> componentsOf(const Data& text)
{
    std::vector<double> components;
    const char* cursor = reinterpret_cast<const char*>(text.data());
    const char* end = cursor + text.size();
    while (cursor < end) {
        while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\n'))
            ++cursor;
        // A NUL ends the text, and trailing blanks add no component.
        if (cursor >= end || *cursor == '\0')
            break;
        double value = 0;
        // from_chars ignores the locale, so the decimal mark is a point, and it skips no white
        // space, hence the loop above.
        const auto [next, error] = std::from_chars(cursor, end, value);
        // from_chars reads "inf" and "nan" without an error, and clamping would turn infinity into
        // 1 and let NaN through.
        if (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value)))
            return std::nullopt;
        // One unreadable number discards those already read.
        if (error != std::errc())
            return std::vector<double> {};
        components.push_back(std::clamp(value, 0.0, 1.0));
        cursor = next;
    }
    return components;
}

std::optional<Color> rgbColor(const std::vector<double>& c)
{
    if (c.size() < 3)
        return std::nullopt;
    // A fourth number is the alpha; without it the colour is opaque.
    return Color {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0};
}

std::optional<Color> whiteColor(const std::vector<double>& c)
{
    if (c.empty())
        return std::nullopt;
    // "0.5 0.25" gives a mid grey with alpha 0.25.
    return Color {c[0], c[0], c[0], c.size() > 1 ? c[1] : 1.0};
}

PlistNode object(PlistNode objects, PlistNode reference)
{
    // A reference that is not a UID yields a default node instead of an object.
    const auto uid = reference.uidValue();
    return uid ? objects.item(*uid) : PlistNode();
}

bool isColorClass(PlistNode classInfo)
{
    if (classInfo.member("$classname").stringValue() == "NSColor")
        return true;
    // The list of classes also lets a subclass of NSColor pass.
    const PlistNode classes = classInfo.member("$classes");
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes.item(i).stringValue() == "NSColor")
            return true;
    }
    return false;
}

// The colour its first component text gives: opaque black when none can be read, none when a
// component is not finite.
std::optional<Color> readComponents(PlistNode color)
{
    using Reading = std::optional<Color> (*)(const std::vector<double>&);
    // One or two numbers mean white and alpha, three or more red, green, blue and alpha.
    const auto componentsColor
        = [](const std::vector<double>& values) { return values.size() <= 2 ? whiteColor(values) : rgbColor(values); };
    const std::pair<const char*, Reading> members[]
        = {{"NSRGB", rgbColor}, {"NSWhite", whiteColor}, {"NSComponents", componentsColor}};
    // The order decides: the first member holding data is final, even when its text turns out
    // unreadable.
    for (const auto& [member, reading] : members) {
        const auto text = color.member(member).dataValue();
        if (!text)
            continue;
        const auto values = componentsOf(*text);
        if (!values)
            return std::nullopt;
        return reading(*values).value_or(Color::black());
    }
    return Color::black();
}

}  // namespace

std::optional<Color> colorFromKeyedArchive(const Data& archive)
{
    const auto plist = PropertyList::parse(archive, maxArchiveBytes);
    if (!plist)
        return std::nullopt;
    const PlistNode root = plist->root();
    const PlistNode objects = root.member("$objects");
    const PlistNode top = root.member("$top");
    if (root.member("$archiver").stringValue() != "NSKeyedArchiver" || objects.type() != PlistNode::Type::Array)
        return std::nullopt;
    if (top.type() != PlistNode::Type::Dict)
        return std::nullopt;
    // Without a "root" entry the first key of $top is followed instead.
    PlistNode rootReference = top.member("root");
    if (const auto keys = top.memberKeys(); rootReference.isNull() && !keys.empty())
        rootReference = top.member(keys.front());
    const PlistNode color = object(objects, rootReference);
    if (color.type() != PlistNode::Type::Dict || !isColorClass(object(objects, color.member("$class"))))
        return std::nullopt;
    return readComponents(color);
}

}  // namespace vesk
