/*
 * Gives both times as fractional seconds: wall time from system_clock, and monotonic time from
 * steady_clock, whose epoch is unspecified, so that only differences of it mean something.
 */
#include "platform/runtime/SystemClock.h"

#include <chrono>

namespace vesk {

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::monotonic() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

}  // namespace vesk
