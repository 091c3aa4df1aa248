#pragma once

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

    // The answer is an array of hits; every hit must decode.
    [[nodiscard]] static std::optional<std::vector<NominatimPlace>> decodeList(std::string_view body);
};

}  // namespace vesk
