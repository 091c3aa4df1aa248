#pragma once

#include "host/PointerTravel.h"
#include "host/Presenter.h"
#include "host/Surface.h"

#include <QPoint>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class QScreen;

namespace vesk {

// A top-level window of this process that shows a principal view: full screen on one screen
// (its frame is that screen's; a key, a click or, unless the host watches the pointer itself,
// a real mouse move ends the saver), or a plain
// window that counts as a screen of its own size, so the view inside lays out as on a display
// that big. The view is laid out in the window's device pixels. On Qt's xcb platform an
// X11Presenter puts the frames into the window, on every other platform (Wayland) its backing store.
class ScreenWindow final : public QWindow, public Surface {
public:
    enum class Kind { FullScreen, Window };
    // Whether the pointer's moves over a full-screen window count as input.
    enum class PointerMoves { Count, AreWatchedElsewhere };

    // `onUserActivity` runs on the first input that ends a full-screen saver. The text of what
    // failed otherwise.
    // Whether Qt runs on X11 (xcb), where the host talks to the X server itself.
    [[nodiscard]] static bool isOnX11();
    [[nodiscard]] static std::variant<std::unique_ptr<ScreenWindow>, std::string> open(Kind kind, QScreen* screen,
        const Size& windowSize, std::function<void()> onUserActivity = {}, PointerMoves pointerMoves = PointerMoves::Count);

    // A full-screen window takes `screen`'s place and size: without a window manager nobody
    // else moves it when the screen moves or changes its mode.
    void cover(QScreen* screen);

    [[nodiscard]] Rect frame() const override;
    void setFrame(const Rect& frame) override;
    [[nodiscard]] std::optional<ScreenInfo> screen() const override;
    [[nodiscard]] std::vector<ScreenInfo> screens() const override;

    bool renderChanges(QtViewRenderer& renderer, View& root) override;

    // Right clicks in the window: the point is in view coordinates.
    void setContextMenuHandler(std::function<void(const Point&, const QPoint& globalPosition)> handler);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ScreenWindow(
        Kind kind, QScreen* screen, const Size& windowSize, std::function<void()> onUserActivity, PointerMoves pointerMoves);
    void endOnUserActivity();
    [[nodiscard]] ScreenInfo ownScreen() const;
    [[nodiscard]] Size sizeInDevicePixels() const;

    Kind m_kind;
    // The platform's, chosen when the window is made.
    std::unique_ptr<Presenter> m_presenter;
    // The window's pixels were lost (it was not shown yet, or was covered): paint it whole.
    bool m_needsFullPaint = true;
    std::function<void()> m_onUserActivity;
    std::function<void(const Point&, const QPoint&)> m_contextMenuHandler;
    PointerMoves m_pointerMoves;
    // From the window's first motion event on: Wayland tells a window of the pointer only in its
    // own events.
    PointerTravel m_pointerTravel;
};

}  // namespace vesk
