#pragma once

#include "host/Presenter.h"
#include "host/X11GraphicsContext.h"
#include "host/X11PixelFormat.h"
#include "platform/qt/render/FramePlan.h"

#include <QImage>
#include <QRgb>
#include <QRect>
#include <QRegion>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace vesk {

// Puts rendered frames into an X11 window with Xlib, over a connection of its own. What
// changed is rendered band by band into a strip that lies in memory shared with the X server
// when the server offers that (MIT-SHM), so showing it copies nothing in this process, and no
// image of the whole frame is kept: the window holds the frame. The server is asked to take
// only the changed pixels of a band, through the clip of the request. A window whose visual
// does not take the painted 32-bit pixels (16-bit, 30-bit, other orders) gets the changed
// pixels of each band converted into a second strip in its own layout, which is then the
// shared one; the colours the server fills are converted alike. Two shared strips take the
// bands in turn, and a strip is painted again once the server has said it read it: a frame of
// two bands (a 1920x1080 screen's digits) goes to the server at once and never waits for it.
// Layers that only move alike (a drift step) are copied by the server within the window.
class X11Presenter final : public Presenter {
public:
    // The window with that id (the root window when none) on the display of $DISPLAY; the text
    // of what failed otherwise. The window's visual must be TrueColor in a layout that a QImage
    // format holds (X11PixelFormat).
    [[nodiscard]] static std::variant<std::unique_ptr<X11Presenter>, std::string> open(std::optional<unsigned long> windowId);
    ~X11Presenter() override;

    bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) override;

    // Whether `event`, read from the connection, was for this presenter: the word that the
    // server has read a strip, or of what a copy within the window could not take (hidden
    // parts, which the next frame paints whole). The owner of the connection's events hands
    // each one here.
    bool takeEvent(const _XEvent& event);

    // The rows of a band for a frame of that size: as many as 256 rows of a 3840-pixel-wide
    // screen hold, and no more than the frame has.
    [[nodiscard]] static int bandRowsFor(const QSize& frame);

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

    [[nodiscard]] std::unique_ptr<SharedCanvas> makeSharedCanvas(const QSize& size) const;
    // The strip the bands of a frame of that size are painted into, `width` pixels wide where
    // the frame is: the shared canvases hold a band as wide as the frame, or more rows of a
    // narrower one.
    [[nodiscard]] QImage& strip(const QSize& frame, int width);
    void show(const QImage& painted, const QPoint& origin, const QRegion& area, const std::vector<FramePlan::SolidFill>& fills);
    // Copies `area` of the frame to the window from the painted strip, whose pixel (0, 0) is the
    // frame's pixel `origin`.
    void put(const QImage& painted, const QPoint& origin, const QRegion& area);
    void fill(const QRegion& area, QRgb color);
    // Copies the window's pixels of `source` by `offset`.
    void shift(const QRegion& source, const QPoint& offset);
    // Takes the server's words on the copies so far; whether a copy missed pixels.
    bool copiesMissedPixels();
    void noteWordOnCopy(const _XEvent& event);
    // Gives the puts the clip of every pixel the frame copied, which the next frame of a
    // breathing copies again.
    void keepClipOfFrame();
    // Gives the puts a clip that leaves `area` of its bounding box; the one they have when it does.
    void clipPutsTo(const QRegion& area);
    // Points the strips at the next shared canvas, which is awaited before it is painted.
    void turnToNextCanvas();
    void awaitRead(SharedCanvas& canvas);
    // The image over the current shared canvas, in `format`.
    [[nodiscard]] QImage imageOverCanvas(QImage::Format format) const;

    // Declared first, so everything made over the connection goes before it closes.
    std::unique_ptr<_XDisplay, CloseDisplay> m_display;
    unsigned long m_window = 0;
    unsigned long m_root = 0;
    std::optional<X11GraphicsContext> m_fillGc;
    std::optional<X11GraphicsContext> m_putGc;
    std::optional<X11GraphicsContext> m_copyGc;  // with the server's word on each copy
    void* m_visual = nullptr;                    // Visual*, the server's, not owned
    int m_depth = 0;
    std::optional<X11PixelFormat> m_format;  // the visual's, one with an image format
    bool m_serverSharesMemory = false;
    int m_completionEvent = 0;                              // the type of the server's word that it read a canvas
    std::array<std::unique_ptr<SharedCanvas>, 2> m_shared;  // both or none
    std::size_t m_canvas = 0;                               // the one the strip lies over
    QSize m_frame;
    QSize m_capacity;  // of a canvas: the rows of a band as wide as the frame
    QSize m_bandSize;
    // The strip the server takes lies over the shared memory, or is plain when the server shares
    // none: the painted one when the visual takes its pixels, the converted one otherwise.
    QImage m_strip;
    QImage m_converted;  // in the visual's layout; null when the visual takes the painted pixels
    // The puts' clip, none without one. A frame's clip is kept for the next, which breathing
    // paints in the same places: the server is then sent no clip at all.
    std::optional<QRegion> m_clip;
    std::vector<QRegion> m_clipBands;        // the areas of bands the clip unites
    std::vector<QRegion> m_copiedThisFrame;  // by band, united only when the clip changed
    bool m_clipChangedThisFrame = false;
    int m_copiesUnanswered = 0;
    bool m_copyMissedPixels = false;
};

}  // namespace vesk
