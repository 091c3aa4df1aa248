#pragma once

#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vesk::test {

// An Xorg of the test's own on the dummy driver, whose RandR outputs DUMMY0 … DUMMY15 can be
// switched, moved and given modes with xrandr as real monitors are. Reached only through its local socket; DISPLAY
// names it while the object lives. With `windowManager` openbox manages its windows.
class XorgDummyServer {
public:
    // The running server, or why it could not start.
    [[nodiscard]] static std::variant<std::unique_ptr<XorgDummyServer>, std::string> start(bool windowManager);
    XorgDummyServer(const XorgDummyServer&) = delete;
    XorgDummyServer& operator=(const XorgDummyServer&) = delete;

    struct Monitor {
        std::string name;
        QRect geometry;
        bool isPrimary;
    };
    // DUMMY0 and DUMMY1 on, 800×600 side by side, DUMMY0 the primary; whether xrandr did it.
    [[nodiscard]] bool showTwoOutputs() const;
    // Runs xrandr with these arguments on the server; whether it succeeded.
    [[nodiscard]] bool xrandr(const std::string& arguments) const;
    // The monitors that show a picture now, as RandR lists them.
    [[nodiscard]] std::vector<Monitor> monitors() const;

private:
    XorgDummyServer() = default;
    [[nodiscard]] std::optional<std::string> startWindowManager();

    TemporaryFolder m_folder;
    std::unique_ptr<ChildProcess> m_xorg;
    std::optional<ScopedEnvironment> m_display;
    std::unique_ptr<ChildProcess> m_windowManager;
};

}  // namespace vesk::test
