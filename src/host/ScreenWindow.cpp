/*
 * Shows a view in a native window and turns input into either the end of the saver or a context
 * menu. open() makes the window and its presenter; expose and resize events pass the size in
 * device pixels to the view, and renderChanges hands the painting to the presenter. The kind
 * decides the rest: a full-screen window reports real screens and ends on input, while a plain one
 * poses as the only screen.
 */
#include "host/ScreenWindow.h"

#include "host/BackingStorePresenter.h"
#include "host/ScreenGeometry.h"
#include "host/X11Presenter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QExposeEvent>
#include <QResizeEvent>
#include <QScreen>

#include <cmath>
#include <utility>

namespace vesk {

bool ScreenWindow::isOnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace {

// The presenter for the platform that `window` is made on: X11 puts the frames into the window
// with Xlib, every other platform through the window's backing store.
std::variant<std::unique_ptr<Presenter>, std::string> openPresenter(QWindow& window)
{
    if (!ScreenWindow::isOnX11())
        return std::make_unique<BackingStorePresenter>(window);
    auto opened = X11Presenter::open(window.winId());
    if (auto* error = std::get_if<std::string>(&opened))
        return *error;
    return std::move(std::get<std::unique_ptr<X11Presenter>>(opened));
}

}  // namespace

std::variant<std::unique_ptr<ScreenWindow>, std::string> ScreenWindow::open(
    Kind kind, QScreen* screen, const Size& windowSize, std::function<void()> onUserActivity, PointerMoves pointerMoves)
{
    // The constructor is private, so make_unique cannot reach it. When no presenter opens, the
    // window is destroyed with this pointer.
    std::unique_ptr<ScreenWindow> window(new ScreenWindow(kind, screen, windowSize, std::move(onUserActivity), pointerMoves));
    window->setSurfaceType(QSurface::RasterSurface);
    // The native window has to exist before a presenter opens on it, and the surface type is set
    // first because creation uses it.
    window->create();
    auto presenter = openPresenter(*window);
    if (auto* error = std::get_if<std::string>(&presenter))
        return *error;
    window->m_presenter = std::move(std::get<std::unique_ptr<Presenter>>(presenter));
    return window;
}

ScreenWindow::ScreenWindow(
    Kind kind, QScreen* screen, const Size& windowSize, std::function<void()> onUserActivity, PointerMoves pointerMoves)
    : m_kind(kind)
    , m_onUserActivity(std::move(onUserActivity))
    , m_pointerMoves(pointerMoves)
{
    setTitle(QStringLiteral("vesk"));
    if (screen)
        setScreen(screen);
    if (kind == Kind::FullScreen) {
        // For a full-screen window, windowSize matters only when there is no screen.
        setGeometry(screen ? screen->geometry() : QRect(0, 0, int(windowSize.width), int(windowSize.height)));
        setCursor(Qt::BlankCursor);
        setFlag(Qt::FramelessWindowHint);
    } else {
        resize(int(windowSize.width), int(windowSize.height));
    }
}

void ScreenWindow::cover(QScreen* screen)
{
    // `screen` must not be null. A repeated call for a screen that has not changed does nothing.
    if (QWindow::screen() != screen)
        setScreen(screen);
    if (geometry() != screen->geometry())
        setGeometry(screen->geometry());
}

Rect ScreenWindow::frame() const
{
    // The origin stays at zero wherever the window is moved on the desktop.
    if (m_kind == Kind::Window)
        return {{0, 0}, sizeInDevicePixels()};
    return viewRectOf(geometry(), devicePixelRatio());
}

void ScreenWindow::setFrame(const Rect& frame)
{
    const QRect geometry = qtRectOf(frame, devicePixelRatio());
    // Only the size is taken; the requested position is dropped, in line with frame(), which
    // reports none.
    if (m_kind == Kind::Window) {
        resize(geometry.size());
        return;
    }
    setGeometry(geometry);
}

Size ScreenWindow::sizeInDevicePixels() const
{
    const double ratio = devicePixelRatio();
    // A fractional ratio needs rounding to whole pixels: 801 at 1.25 is 1001.25 and becomes 1001.
    return {std::round(width() * ratio), std::round(height() * ratio)};
}

std::optional<ScreenInfo> ScreenWindow::screen() const
{
    if (m_kind == Kind::Window)
        return ownScreen();
    if (const QScreen* screen = QWindow::screen())
        return screenInfoOf(*screen);
    return std::nullopt;
}

std::vector<ScreenInfo> ScreenWindow::screens() const
{
    if (m_kind == Kind::Window)
        return {ownScreen()};
    return applicationScreens();
}

ScreenInfo ScreenWindow::ownScreen() const
{
    return {"window", frame()};
}

bool ScreenWindow::renderChanges(QtViewRenderer& renderer, View& root)
{
    // Tested before the flag is exchanged, so a window that is not exposed keeps m_needsFullPaint
    // for the first frame it can show.
    if (!isExposed())
        return false;
    return m_presenter->renderChanges(renderer, root, std::exchange(m_needsFullPaint, false));
}

void ScreenWindow::setContextMenuHandler(std::function<void(const Point&, const QPoint&)> handler)
{
    m_contextMenuHandler = std::move(handler);
}

void ScreenWindow::exposeEvent(QExposeEvent*)
{
    // A window shown on an output of another scale is exposed again, with no change of its size
    // in Qt's pixels.
    m_needsFullPaint = true;
    // The flag is read only when a frame is rendered; marking the tree is what asks for that
    // frame.
    contentNeedsShowingAgain();
    contentDidResize(sizeInDevicePixels());
}

void ScreenWindow::resizeEvent(QResizeEvent*)
{
    contentDidResize(sizeInDevicePixels());
}

void ScreenWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_kind == Kind::FullScreen) {
        endOnUserActivity();
        return;
    }
    const bool menuKey
        = event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers().testFlag(Qt::ShiftModifier));
    if (menuKey && m_contextMenuHandler) {
        // From the keyboard the menu opens at the window's middle.
        const QPoint middle(width() / 2, height() / 2);
        const QPointF local = QPointF(middle) * devicePixelRatio();
        // View y counts up, so the point is flipped: an 800x600 window at ratio 2 gives (800, 1200
        // - 600).
        m_contextMenuHandler({local.x(), sizeInDevicePixels().height - local.y()}, mapToGlobal(middle));
        return;
    }
    QWindow::keyPressEvent(event);
}

void ScreenWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_kind == Kind::FullScreen) {
        endOnUserActivity();
        return;
    }
    if (event->button() == Qt::RightButton && m_contextMenuHandler) {
        // The handler gets the click twice: in device pixels with y flipped, and as Qt's global
        // point.
        const QPointF local = event->position() * devicePixelRatio();
        m_contextMenuHandler({local.x(), sizeInDevicePixels().height - local.y()}, event->globalPosition().toPoint());
    }
}

void ScreenWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_kind != Kind::FullScreen || m_pointerMoves != PointerMoves::Count)
        return;
    const QPointF position = event->globalPosition();
    // Both axes are added before hasMovedFar() is asked, so its answer covers the whole event.
    m_pointerTravel.add(0, 0, PointerTravel::Report::Position, position.x());
    m_pointerTravel.add(0, 1, PointerTravel::Report::Position, position.y());
    if (m_pointerTravel.hasMovedFar())
        endOnUserActivity();
}

void ScreenWindow::endOnUserActivity()
{
    // The handler may be empty, and calling an empty std::function would throw. Each further key
    // or click calls it again.
    if (m_onUserActivity)
        m_onUserActivity();
}

}  // namespace vesk
