#pragma once

namespace vesk {

// What a temperature value is: its unit, and whether it is the feels-like one.
struct TemperatureBasis {
    bool fahrenheit = false;
    bool feelsLike = false;

    friend bool operator==(const TemperatureBasis&, const TemperatureBasis&) = default;
};

}  // namespace vesk
