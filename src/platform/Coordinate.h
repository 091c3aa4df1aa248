#pragma once

namespace vesk {

struct Coordinate {
    double latitude = 0;   // degrees north
    double longitude = 0;  // degrees east

    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

}  // namespace vesk
