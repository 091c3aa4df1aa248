#pragma once

#include "platform/runtime/MainQueue.h"

#include <memory>

class QObject;

namespace vesk {

// The main queue on the Qt event loop of the thread that made it (the main thread, with its
// QCoreApplication). Blocks may be queued from any thread; each runs later in that event loop,
// never inside the call that queued it. Blocks still queued when the queue ends never run.
class QtMainQueue final : public MainQueue {
public:
    QtMainQueue();
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void async(Block block) override;
    void asyncAfter(double delaySeconds, Block block) override;

private:
    // Lives in the main thread; queued calls and timers are tied to it.
    std::unique_ptr<QObject> m_context;
};

}  // namespace vesk
