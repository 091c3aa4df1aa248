// A Nominatim search answer, as the city search and the installer read it. A list decodes
// exactly when the answer is an array of hits with text "lat" and "lon" and a "name" and
// "display_name" that are text, null or absent; the installer's first-hit reading agrees with
// it. A coordinate is read exactly when both texts are C-locale decimal numbers on Earth, and
// every text, the names built from it included, is UTF-8.
#include "FuzzInput.h"
#include "Utf8Check.h"
#include "platform/values/Coordinate.h"
#include "saver/places/NominatimPlace.h"
#include "saver/places/PlaceName.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// False when the member is there with a type other than text or null.
bool readOptionalText(const Json& hit, const char* key, std::optional<std::string>& value)
{
    const auto found = hit.find(key);
    if (found == hit.end() || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    value = found->get<std::string>();
    return true;
}

// The answer as the list decoder's contract reads it, apart from the decoder.
std::optional<std::vector<vesk::NominatimPlace>> contractReading(const Json& root)
{
    if (!root.is_array())
        return std::nullopt;
    std::vector<vesk::NominatimPlace> places;
    for (const auto& hit : root) {
        if (!hit.is_object())
            return std::nullopt;
        const auto lat = hit.find("lat");
        const auto lon = hit.find("lon");
        if (lat == hit.end() || lon == hit.end() || !lat->is_string() || !lon->is_string())
            return std::nullopt;
        vesk::NominatimPlace place {lat->get<std::string>(), lon->get<std::string>(), std::nullopt, std::nullopt};
        if (!readOptionalText(hit, "name", place.name) || !readOptionalText(hit, "display_name", place.displayName))
            return std::nullopt;
        places.push_back(std::move(place));
    }
    return places;
}

bool samePlace(const vesk::NominatimPlace& a, const vesk::NominatimPlace& b)
{
    return a.lat == b.lat && a.lon == b.lon && a.name == b.name && a.displayName == b.displayName;
}

// The text's value when it is a C-locale decimal number (a sign, digits with a point, an
// exponent) that a double holds: one too large or too small for it is no number.
std::optional<double> decimalValue(const std::string& text)
{
    static const std::regex decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    if (!std::regex_match(text, decimal))
        return std::nullopt;
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE)
        return std::nullopt;
    return value;
}

// Whether the text is a number so close to zero that a double holds it only in part; whether
// such a number is read is left to the decoder.
bool underflows(const std::string& text)
{
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    return errno == ERANGE && std::abs(value) < 1;
}

void checkCoordinate(const vesk::NominatimPlace& place)
{
    const auto coordinate = place.coordinate();
    if (underflows(place.lat) || underflows(place.lon))
        return;
    const auto latitude = decimalValue(place.lat);
    const auto longitude = decimalValue(place.lon);
    const bool onEarth = latitude && longitude && vesk::isValidCoordinate(*latitude, *longitude);
    if (coordinate.has_value() != onEarth)
        __builtin_trap();
    if (coordinate && (coordinate->latitude != *latitude || coordinate->longitude != *longitude))
        __builtin_trap();
    if (coordinate && !(std::isfinite(coordinate->latitude) && std::isfinite(coordinate->longitude)))
        __builtin_trap();
}

void checkTexts(const vesk::NominatimPlace& place)
{
    using vesk::fuzz::isUtf8;
    if (!isUtf8(place.lat) || !isUtf8(place.lon) || !isUtf8(place.name.value_or("")) || !isUtf8(place.displayName.value_or("")))
        __builtin_trap();
    // A short name exists unless the hit has neither a name nor an address line.
    const auto shortName = vesk::shortPlaceName(place);
    if (shortName.has_value() != (place.name || (place.displayName && !place.displayName->empty())))
        __builtin_trap();
    if (shortName && !isUtf8(*shortName))
        __builtin_trap();
    if (!isUtf8(vesk::placeNameForTypedText(place, "typed \xC3\xA9")))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto body = vesk::fuzz::textOf(data, size);
    const auto places = vesk::NominatimPlace::decodeList(body);
    const auto root = Json::parse(body, nullptr, false);
    const auto expected = root.is_discarded() ? std::nullopt : contractReading(root);
    if (places.has_value() != expected.has_value())
        __builtin_trap();
    if (!places)
        return 0;
    if (!std::equal(places->begin(), places->end(), expected->begin(), expected->end(), samePlace))
        __builtin_trap();
    const auto first = vesk::NominatimPlace::decodeFirstHit(root);
    if (first.has_value() != !places->empty() || (first && !samePlace(*first, places->front())))
        __builtin_trap();
    for (const auto& place : *places) {
        checkCoordinate(place);
        checkTexts(place);
    }
    return 0;
}
