#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vesk {

// One window of a kind per session: the first process to open it owns a name on the session
// bus; a later one asks that process to bring its window forward instead of opening another.
// Needs the process's QCoreApplication.
class DBusSingleWindow {
public:
    enum class Claim {
        Ours,            // this process shows the window (also when there is no session bus)
        AnotherShowsIt,  // the owner was asked to bring its window forward
    };

    DBusSingleWindow(std::string busName, std::function<void()> bringForward);
    ~DBusSingleWindow();
    DBusSingleWindow(const DBusSingleWindow&) = delete;
    DBusSingleWindow& operator=(const DBusSingleWindow&) = delete;

    [[nodiscard]] Claim claim();

private:
    class Receiver;

    std::string m_busName;
    std::unique_ptr<Receiver> m_receiver;
    bool m_registered = false;
};

}  // namespace vesk
