#pragma once

#include <QDeadlineTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace vesk::test {

// Polls `done` for at most `seconds`; the deadline only guards against a hang.
template<typename Condition>
bool waitUntil(Condition done, double seconds = 15)
{
    const QDeadlineTimer deadline(std::chrono::milliseconds(std::lround(seconds * 1000)));
    while (!done() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

}  // namespace vesk::test
