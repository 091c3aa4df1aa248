// A Last-Modified or Expires header value, read as an HTTP date.
#include "FuzzInput.h"
#include "platform/http/HttpDate.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto seconds = vesk::parseHttpDate(std::string(vesk::fuzz::textOf(data, size)));
    if (seconds && !std::isfinite(*seconds))
        __builtin_trap();
    return 0;
}
