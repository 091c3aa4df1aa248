#pragma once

#include <string>

namespace vesk {

// Where the machine's internet connection roughly is.
struct ApproximatePlace {
    double latitude = 0;   // degrees north, -90 to 90
    double longitude = 0;  // degrees east, -180 to 180
    std::string city;      // never empty
    std::string region;    // may be empty

    friend bool operator==(const ApproximatePlace&, const ApproximatePlace&) = default;
};

}  // namespace vesk
