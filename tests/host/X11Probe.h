#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace vesk::test {

// The test's own connection to the X server of $DISPLAY: finds the windows of a process, makes
// windows to draw into, and reads back what they show.
class X11Probe {
public:
    // None without a display.
    [[nodiscard]] static std::unique_ptr<X11Probe> open();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    struct TopLevel {
        unsigned long id;
        QRect geometry;
    };

    // The mapped top-level windows whose _NET_WM_PID is `pid`.
    [[nodiscard]] std::vector<TopLevel> windowsOf(pid_t pid) const;
    // Polls until the process has a mapped window, for at most `seconds`.
    [[nodiscard]] std::optional<TopLevel> waitForWindowOf(pid_t pid, double seconds = 15) const;

    // Whether `window` is stacked above `other`; both are children of the root window.
    [[nodiscard]] bool isStackedAbove(unsigned long window, unsigned long other) const;

    [[nodiscard]] QSize screenSize() const;
    // The depth of the root window's visual.
    [[nodiscard]] int rootDepth() const;
    // A mapped window of that size filled with `background`.
    [[nodiscard]] unsigned long createWindow(const QSize& size, QRgb background) const;
    void resizeWindow(unsigned long window, const QSize& size) const;
    // Moves any client's window, as no window manager here would stop it.
    void moveWindow(unsigned long window, const QPoint& origin) const;
    void destroyWindow(unsigned long window) const;
    // Puts the pointer there as the server does when outputs change: no device moved it.
    void warpPointer(const QPoint& position) const;
    // What the window shows now (the root window when none), read through its visual's masks,
    // each channel scaled to 8 bits. The visual must be TrueColor.
    [[nodiscard]] QImage grab(std::optional<unsigned long> window = std::nullopt) const;

private:
    explicit X11Probe(_XDisplay* display)
        : m_display(display)
    {}

    _XDisplay* m_display = nullptr;
};

}  // namespace vesk::test
