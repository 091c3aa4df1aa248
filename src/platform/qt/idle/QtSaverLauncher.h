#pragma once

#include "idle/SaverLauncher.h"

#include <memory>
#include <string>

class QProcess;

namespace vesk {

// Starts `vesk-saver` full screen as a child process (the one beside this program, else the one
// on PATH). A saver shows while that child runs, or while any process owns the bus name that a
// full-screen saver owns.
class QtSaverLauncher final : public SaverLauncher {
public:
    explicit QtSaverLauncher(std::string saverBusName);
    ~QtSaverLauncher() override;
    QtSaverLauncher(const QtSaverLauncher&) = delete;
    QtSaverLauncher& operator=(const QtSaverLauncher&) = delete;

    [[nodiscard]] bool aSaverRuns() override;
    bool start(std::function<void()> ended) override;

private:
    std::string m_saverBusName;
    std::unique_ptr<QProcess> m_saver;
};

}  // namespace vesk
