/*
 * Maps a temperature to a colour by linear interpolation between neighbouring stops, holding the
 * end colours outside their range.
 */
#include "saver/look/TemperatureColor.h"

#include <array>

namespace vesk {

namespace {

struct Stop {
    double fahrenheit;
    Color color;
};

// Must stay in strictly rising order: the search relies on it, and two equal temperatures would
// make a segment of zero width to divide by.
constexpr std::array<Stop, 6> stops = {{
    {0, {0.0, 0.0, 0.6, 1}},
    {32, {0.0, 1.0, 1.0, 1}},
    {55, {1.0, 1.0, 1.0, 1}},
    {80, {1.0, 0.6, 0.0, 1}},
    {95, {1.0, 0.0, 0.0, 1}},
    {110, {0.6, 0.0, 0.0, 1}},
}};

double between(double low, double high, double t)
{
    return low + (high - low) * t;
}

}  // namespace

Color temperatureColor(double fahrenheit)
{
    if (fahrenheit <= stops.front().fahrenheit)
        return stops.front().color;
    if (fahrenheit >= stops.back().fahrenheit)
        return stops.back().color;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const Stop& low = stops[i];
        const Stop& high = stops[i + 1];
        if (fahrenheit >= low.fahrenheit && fahrenheit <= high.fahrenheit) {
            // For 67.5 between 55 and 80, t is 0.5, giving red 1.0, green 0.8 and blue 0.5.
            const double t = (fahrenheit - low.fahrenheit) / (high.fahrenheit - low.fahrenheit);
            return {between(low.color.red, high.color.red, t), between(low.color.green, high.color.green, t),
                between(low.color.blue, high.color.blue, t), 1};
        }
    }
    // Only a value that is not a number lies in no segment.
    return Color::white();
}

}  // namespace vesk
