#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <variant>

struct _XDisplay;

namespace vesk {

// Puts rendered frames into an X11 window with Xlib, over a connection of its own: straight
// from the renderer's image, without a second copy of the frame in this process.
class X11Presenter {
public:
    // The window with that id (the root window when none) on the display of $DISPLAY; the text
    // of what failed otherwise. The window must have a 24-bit true-colour visual.
    [[nodiscard]] static std::variant<std::unique_ptr<X11Presenter>, std::string> open(std::optional<unsigned long> windowId);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Copies an opaque 32-bit image (ARGB32 premultiplied or RGB32) to the window's top-left
    // corner; what lies beyond the window is clipped.
    void put(const QImage& image);

    [[nodiscard]] _XDisplay* display() const { return m_display; }
    [[nodiscard]] unsigned long window() const { return m_window; }
    // The window's size and place in the root window's coordinates, asked of the server.
    [[nodiscard]] QRect geometryInRoot() const;

private:
    X11Presenter() = default;

    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_root = 0;
    void* m_gc = nullptr;      // GC
    void* m_visual = nullptr;  // Visual*
    int m_depth = 0;
};

}  // namespace vesk
