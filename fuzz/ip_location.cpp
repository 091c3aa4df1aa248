// An IP-geolocation answer, read both as a place and as a bare position.
#include "FuzzInput.h"
#include "platform/values/Coordinate.h"
#include "saver/places/IpLocationAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto body = vesk::fuzz::textOf(data, size);
    const auto place = vesk::IpLocationAnswer::readPlace(body);
    const auto coordinate = vesk::IpLocationAnswer::readCoordinate(body);
    // Whatever gives a place gives its position too.
    if (place && !coordinate)
        __builtin_trap();
    if (coordinate && !vesk::isValidCoordinate(coordinate->latitude, coordinate->longitude))
        __builtin_trap();
    return 0;
}
