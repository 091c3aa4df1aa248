#pragma once

#include "platform/values/Coordinate.h"
#include "platform/values/StrictJson.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// One hit of a Nominatim search answer.
struct NominatimPlace {
    std::string lat;  // a decimal number as text
    std::string lon;  // a decimal number as text
    std::optional<std::string> name;
    std::optional<std::string> displayName;  // the full address line, parts joined by ", "

    // `lat` and `lon` as a place on Earth: each a whole C-locale decimal number, in range.
    [[nodiscard]] std::optional<Coordinate> coordinate() const;

    // The answer is an array of hits; every hit must decode.
    [[nodiscard]] static std::optional<std::vector<NominatimPlace>> decodeList(std::string_view body);
    // For a caller that reads the best hit only: the answer is an array of objects, and only
    // its first element must decode; a name or address line that is no text counts as absent
    // there. None for an empty array.
    [[nodiscard]] static std::optional<NominatimPlace> decodeFirstHit(const StrictJson::Json& answer);
};

}  // namespace vesk
