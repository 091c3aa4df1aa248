#pragma once

#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vesk::test {

// An Xvfb of the test's own, one screen of the given depth and size (640x400 unless given),
// reached only through its local socket. DISPLAY names it while the object lives, for the test
// and the programs it starts.
class XvfbServer {
public:
    // The running server, or why it could not start.
    [[nodiscard]] static std::variant<std::unique_ptr<XvfbServer>, std::string> start(
        int depth, const std::string& size = "640x400");
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

private:
    XvfbServer() = default;

    TemporaryFolder m_folder;
    std::unique_ptr<ChildProcess> m_xvfb;
    std::optional<ScopedEnvironment> m_display;
};

}  // namespace vesk::test
