#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vesk {

// SIGTERM, SIGINT and SIGHUP, taken from their handler into the Qt event loop: `handler` runs
// there once one has come. One object per process.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> handler);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> m_handler;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace vesk
