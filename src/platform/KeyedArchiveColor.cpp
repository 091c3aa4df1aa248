/*
 * Gets a colour out of a property list written by NSKeyedArchiver, where objects sit in one flat
 * array and refer to each other by index. The root reference leads to a dictionary, whose class is
 * checked before its components, stored as text, are parsed. Data of another shape gives no
 * colour, but a colour object without readable components gives black.
 */
#include "platform/KeyedArchiveColor.h"

#include "platform/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace vesk {

namespace {

// The text "0.5 1.2 0" gives 0.5, 1 and 0, each clamped to the range 0 to 1. A null byte ends the
// text; anything that is not a number discards the whole list.
std::vector<double> componentsOf(const Data& text)
{
    std::vector<double> components;
    const char* cursor = reinterpret_cast<const char*>(text.data());
    const char* end = cursor + text.size();
    while (cursor < end) {
        while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\n'))
            ++cursor;
        if (cursor >= end || *cursor == '\0')
            break;
        double value = 0;
        const auto [next, error] = std::from_chars(cursor, end, value);
        if (error != std::errc())
            return {};
        components.push_back(std::clamp(value, 0.0, 1.0));
        cursor = next;
    }
    return components;
}

std::optional<Color> rgbColor(const std::vector<double>& c)
{
    // The fourth number is alpha and may be missing: "1 0 0" is opaque red.
    if (c.size() < 3)
        return std::nullopt;
    return Color {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0};
}

std::optional<Color> whiteColor(const std::vector<double>& c)
{
    if (c.empty())
        return std::nullopt;
    return Color {c[0], c[0], c[0], c.size() > 1 ? c[1] : 1.0};
}

PlistNode object(PlistNode objects, PlistNode reference)
{
    // A node that is not a UID gives a null node, which the callers' checks then reject.
    const auto uid = reference.uidValue();
    return uid ? objects.item(*uid) : PlistNode();
}

bool isColorClass(PlistNode classInfo)
{
    if (classInfo.member("$classname").stringValue() == "NSColor")
        return true;
    // The list also names the superclasses, so a subclass of NSColor is accepted.
    const PlistNode classes = classInfo.member("$classes");
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes.item(i).stringValue() == "NSColor")
            return true;
    }
    return false;
}

std::optional<Color> readComponents(PlistNode color)
{
    // The first key present decides: if its text is unreadable, the later keys are not tried.
    if (const auto rgb = color.member("NSRGB").dataValue())
        return rgbColor(componentsOf(*rgb));
    if (const auto white = color.member("NSWhite").dataValue())
        return whiteColor(componentsOf(*white));
    if (const auto components = color.member("NSComponents").dataValue()) {
        const auto values = componentsOf(*components);
        // The count picks the model: "0.5 1" is an opaque grey, three or more numbers are red,
        // green and blue.
        return values.size() <= 2 ? whiteColor(values) : rgbColor(values);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color> colorFromKeyedArchive(const Data& archive)
{
    const auto plist = PropertyList::parse(archive);
    if (!plist)
        return std::nullopt;
    const PlistNode root = plist->root();
    const PlistNode objects = root.member("$objects");
    const PlistNode top = root.member("$top");
    if (root.member("$archiver").stringValue() != "NSKeyedArchiver" || objects.type() != PlistNode::Type::Array)
        return std::nullopt;
    PlistNode rootReference = top.member("root");
    // Some archives name their root differently, so the first key stands in; the size test keeps
    // front() off an empty list.
    if (rootReference.isNull() && top.size() > 0)
        rootReference = top.member(top.memberKeys().front());
    const PlistNode color = object(objects, rootReference);
    if (color.type() != PlistNode::Type::Dict || !isColorClass(object(objects, color.member("$class"))))
        return std::nullopt;
    return readComponents(color).value_or(Color::black());
}

}  // namespace vesk
