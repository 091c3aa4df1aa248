/*
 * Asks `done` before each round, so a finished command runs no further block.
 */
#include "cli/MainQueueDrain.h"

namespace vesk {

void drainMainQueueUntil(ManualMainQueue& queue, const std::function<bool()>& done)
{
    while (!done())
        queue.waitAndRunDue(1.0);
}

}  // namespace vesk
