#pragma once

#include "platform/values/Coordinate.h"

namespace vesk {

enum class TemperatureUnit { Celsius, Fahrenheit };

// The apparent temperature needs humidity and wind, which only MET Norway delivers.
enum class TemperatureKind { Air, FeelsLike };

// What a temperature fetch asks for.
struct TemperatureRequest {
    Coordinate place;                                 // degrees north and east
    TemperatureUnit unit = TemperatureUnit::Celsius;  // of the delivered value
    TemperatureKind kind = TemperatureKind::Air;      // feels-like where it can be computed
    // The caller already shows a temperature for this place: requests may be held back while
    // their answer is fresh, may be conditional, and a refusal or a server in backoff answers
    // "unchanged" (without it, "failed"; a server in backoff is never asked).
    bool allowUnchanged = false;

    friend bool operator==(const TemperatureRequest&, const TemperatureRequest&) = default;
};

}  // namespace vesk
