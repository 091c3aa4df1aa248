#pragma once

#include <chrono>
#include <thread>

namespace vesk::test {

// Polls `done` for at most `seconds`; the deadline only guards against a hang.
template<typename Condition>
bool waitUntil(Condition done, double seconds = 15)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

}  // namespace vesk::test
