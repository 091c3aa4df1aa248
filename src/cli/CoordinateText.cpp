/*
 * Formats a position through a fixed buffer: 52.52 and 13.405 become "52.5200,13.4050".
 */
#include "cli/CoordinateText.h"

#include <cstdio>

namespace vesk {

std::string coordinateText(double latitude, double longitude)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f,%.4f", latitude, longitude);
    return text;
}

}  // namespace vesk
