#pragma once

#include "platform/runtime/ManualMainQueue.h"

#include <functional>

namespace vesk {

// A command's main thread: runs the blocks of `queue` as they come until `done` holds. Every
// web completion is bound to arrive, since each request ends by its time-out at the latest.
void drainMainQueueUntil(ManualMainQueue& queue, const std::function<bool()>& done);

}  // namespace vesk
