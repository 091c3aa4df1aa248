#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <variant>

struct _XDisplay;

namespace vesk {

// Puts rendered frames into an X11 window with Xlib, over a connection of its own. Frames are
// rendered straight into its canvas, which lies in memory shared with the X server when the
// server offers that (MIT-SHM): showing a frame then copies nothing in this process.
class X11Presenter {
public:
    // The window with that id (the root window when none) on the display of $DISPLAY; the text
    // of what failed otherwise. The window must have a 24-bit true-colour visual.
    [[nodiscard]] static std::variant<std::unique_ptr<X11Presenter>, std::string> open(std::optional<unsigned long> windowId);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The image to render the next frame into, `size` pixels big; made anew (holding nothing)
    // when the size changes.
    [[nodiscard]] QImage& canvas(const QSize& size);
    // Copies the canvas, or another opaque 32-bit image (ARGB32 premultiplied or RGB32), to the
    // window's top-left corner; what lies beyond the window is clipped. Returns once the server
    // has the pixels, so the canvas may be painted again.
    void put(const QImage& image);

    [[nodiscard]] _XDisplay* display() const { return m_display; }
    [[nodiscard]] unsigned long window() const { return m_window; }
    // The window's size and place in the root window's coordinates, asked of the server.
    [[nodiscard]] QRect geometryInRoot() const;

private:
    struct SharedCanvas;

    X11Presenter() = default;
    [[nodiscard]] std::unique_ptr<SharedCanvas> makeSharedCanvas(const QSize& size) const;

    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_root = 0;
    void* m_gc = nullptr;      // GC
    void* m_visual = nullptr;  // Visual*
    int m_depth = 0;
    bool m_serverSharesMemory = false;
    std::unique_ptr<SharedCanvas> m_shared;
    QImage m_canvas;  // over the shared memory, or plain when the server shares none
};

}  // namespace vesk
