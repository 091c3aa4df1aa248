#pragma once

#include "host/Presenter.h"
#include "host/X11GraphicsContext.h"
#include "host/X11PixelFormat.h"

#include <QImage>
#include <QRgb>
#include <QRect>
#include <QRegion>

#include <memory>
#include <optional>
#include <string>
#include <variant>

struct _XDisplay;

namespace vesk {

// Puts rendered frames into an X11 window with Xlib, over a connection of its own. What
// changed is rendered band by band into a strip that lies in memory shared with the X server
// when the server offers that (MIT-SHM), so showing it copies nothing in this process, and no
// image of the whole frame is kept: the window holds the frame. The server is asked to take
// only the changed pixels of a band, through the clip of the request. A window whose visual
// does not take the painted 32-bit pixels (16-bit, 30-bit, other orders) gets the changed
// pixels of each band converted into a second strip in its own layout, which is then the
// shared one; the colours the server fills are converted alike.
class X11Presenter final : public Presenter {
public:
    // The window with that id (the root window when none) on the display of $DISPLAY; the text
    // of what failed otherwise. The window's visual must be TrueColor in a layout that a QImage
    // format holds (X11PixelFormat).
    [[nodiscard]] static std::variant<std::unique_ptr<X11Presenter>, std::string> open(std::optional<unsigned long> windowId);
    ~X11Presenter() override;

    bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) override;

    [[nodiscard]] _XDisplay* display() const { return m_display.get(); }
    [[nodiscard]] unsigned long window() const { return m_window; }
    // The window's size and place in the root window's coordinates, asked of the server.
    [[nodiscard]] QRect geometryInRoot() const;

private:
    struct SharedCanvas;
    // Closes the connection in the source file, the only one that includes Xlib.
    struct CloseDisplay {
        void operator()(_XDisplay* display) const;
    };

    X11Presenter() = default;
    static constexpr int bandRows = 256;

    [[nodiscard]] std::unique_ptr<SharedCanvas> makeSharedCanvas(const QSize& size) const;
    // The strip the bands are painted into, `width` pixels wide.
    [[nodiscard]] QImage& strip(int width);
    // Copies `area` of the frame to the window from the painted strip, whose first row is the
    // frame's row `top`; returns once the server has the pixels, so the strip may be painted again.
    void put(const QImage& painted, int top, const QRegion& area);
    void fill(const QRegion& area, QRgb color);
    void clipTo(const QRegion& area);

    // Declared first, so everything made over the connection goes before it closes.
    std::unique_ptr<_XDisplay, CloseDisplay> m_display;
    unsigned long m_window = 0;
    unsigned long m_root = 0;
    std::optional<X11GraphicsContext> m_gc;
    void* m_visual = nullptr;  // Visual*, the server's, not owned
    int m_depth = 0;
    std::optional<X11PixelFormat> m_format;  // the visual's, one with an image format
    bool m_serverSharesMemory = false;
    std::unique_ptr<SharedCanvas> m_shared;
    // The strip the server takes lies over the shared memory, or is plain when the server shares
    // none: the painted one when the visual takes its pixels, the converted one otherwise.
    QImage m_strip;
    QImage m_converted;      // in the visual's layout; null when the visual takes the painted pixels
    bool m_clipped = false;  // whether the graphics context has a clip
};

}  // namespace vesk
