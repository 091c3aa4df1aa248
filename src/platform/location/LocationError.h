#pragma once

#include <string>

namespace vesk {

// Why locating failed: an error domain, a code within it and a description.
struct LocationError {
    std::string domain;
    int code = 0;
    std::string description;

    friend bool operator==(const LocationError&, const LocationError&) = default;
};

}  // namespace vesk
