#pragma once

#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <QImage>

#include <memory>
#include <string>
#include <variant>

namespace vesk::test {

// A weston compositor of the test's own, on its X11 backend inside the display of $DISPLAY:
// two outputs side by side in weston's space, each an X11 window of `windowSize` times the
// outputs' scale at the top left of that display (the second above the first), with a keyboard
// and a pointer that xdotool drives there. Wayland clients started while it lives find it through
// XDG_RUNTIME_DIR (a folder of its own, mode 0700) and WAYLAND_DISPLAY.
class WestonSession {
public:
    // In the outputs' logical pixels.
    static inline const QSize windowSize {640, 400};

    // The running compositor whose outputs have that scale, or why it could not start.
    [[nodiscard]] static std::variant<std::unique_ptr<WestonSession>, std::string> start(int outputScale = 1);
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // What every output shows now, side by side; a null image when the screenshot failed.
    [[nodiscard]] QImage screenshot() const;
    [[nodiscard]] std::string log() const { return m_weston->errors(); }
    // One output's size in device pixels.
    [[nodiscard]] QSize outputSize() const { return windowSize * m_outputScale; }

private:
    explicit WestonSession(int outputScale);

    int m_outputScale;

    TemporaryFolder m_runtime;
    TemporaryFolder m_shots;
    ScopedEnvironment m_runtimeDir {"XDG_RUNTIME_DIR", m_runtime.path()};
    ScopedEnvironment m_display {"WAYLAND_DISPLAY", "vesk-test"};
    std::unique_ptr<ChildProcess> m_weston;
};

}  // namespace vesk::test
