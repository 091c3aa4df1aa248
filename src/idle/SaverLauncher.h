#pragma once

#include <functional>

namespace vesk {

// Starts the full-screen saver and tells when it has ended.
class SaverLauncher {
public:
    virtual ~SaverLauncher() = default;

    // Whether a saver shows already: one this launcher started, or one started by hand.
    [[nodiscard]] virtual bool aSaverRuns() = 0;
    // Starts one; `ended` runs once it has ended. Whether it started.
    virtual bool start(std::function<void()> ended) = 0;
};

}  // namespace vesk
