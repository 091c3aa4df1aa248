#pragma once

#include <functional>

namespace vesk {

// The queue of the main thread. Blocks may be queued from any thread; they always run later,
// on the main thread, never inside the call that queued them.
class MainQueue {
public:
    using Block = std::function<void()>;

    virtual ~MainQueue() = default;
    virtual void async(Block block) = 0;
    virtual void asyncAfter(double delaySeconds, Block block) = 0;
};

}  // namespace vesk
