#include "host/ScreenWindow.h"

#include "host/ScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QExposeEvent>
#include <QResizeEvent>
#include <QScreen>

#include <utility>

namespace vesk {

namespace {

// A pointer that moved less than this (in pixels) since it was first seen has only twitched.
constexpr int realMouseMoveDistance = 10;

}  // namespace

std::variant<std::unique_ptr<ScreenWindow>, std::string> ScreenWindow::open(
    Kind kind, QScreen* screen, const Size& windowSize, std::function<void()> onUserActivity)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::string("showing the saver needs an X11 display");
    std::unique_ptr<ScreenWindow> window(new ScreenWindow(kind, screen, windowSize, std::move(onUserActivity)));
    window->create();
    auto presenter = X11Presenter::open(window->winId());
    if (auto* error = std::get_if<std::string>(&presenter))
        return *error;
    window->m_presenter = std::move(std::get<std::unique_ptr<X11Presenter>>(presenter));
    return window;
}

ScreenWindow::ScreenWindow(Kind kind, QScreen* screen, const Size& windowSize, std::function<void()> onUserActivity)
    : m_kind(kind)
    , m_onUserActivity(std::move(onUserActivity))
{
    setTitle(QStringLiteral("vesk"));
    if (screen)
        setScreen(screen);
    if (kind == Kind::FullScreen) {
        setGeometry(screen ? screen->geometry() : QRect(0, 0, int(windowSize.width), int(windowSize.height)));
        setCursor(Qt::BlankCursor);
        setFlag(Qt::FramelessWindowHint);
        m_firstPointerPosition = QCursor::pos();
    } else {
        resize(int(windowSize.width), int(windowSize.height));
    }
}

Rect ScreenWindow::frame() const
{
    if (m_kind == Kind::Window)
        return {0, 0, double(width()), double(height())};
    return viewRectOf(geometry());
}

void ScreenWindow::setFrame(const Rect& frame)
{
    if (m_kind == Kind::Window) {
        resize(int(frame.width()), int(frame.height()));
        return;
    }
    setGeometry(qtRectOf(frame));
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
    // Painted again by the next frame, which follows within one frame interval.
    m_needsFullPaint = true;
}

void ScreenWindow::resizeEvent(QResizeEvent* event)
{
    contentDidResize({double(event->size().width()), double(event->size().height())});
}

void ScreenWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_kind == Kind::FullScreen)
        endOnUserActivity();
    else
        QWindow::keyPressEvent(event);
}

void ScreenWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_kind == Kind::FullScreen) {
        endOnUserActivity();
        return;
    }
    if (event->button() == Qt::RightButton && m_contextMenuHandler) {
        const QPointF local = event->position();
        m_contextMenuHandler({local.x(), height() - local.y()}, event->globalPosition().toPoint());
    }
}

void ScreenWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_kind != Kind::FullScreen)
        return;
    const QPoint position = event->globalPosition().toPoint();
    if ((position - m_firstPointerPosition).manhattanLength() >= realMouseMoveDistance)
        endOnUserActivity();
}

void ScreenWindow::endOnUserActivity()
{
    if (m_onUserActivity)
        m_onUserActivity();
}

}  // namespace vesk
