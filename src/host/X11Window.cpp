/*
 * Ties a presenter's X connection to Qt's event loop and shows one foreign window to the rest of
 * the saver as a Surface. A socket notifier and each call of renderChanges() both lead into
 * processEvents(), which offers an event to the presenter first and then turns what is left into a
 * new geometry, a full repaint or closed(). The frame and the monitor are worked out from the
 * cached m_geometry, so they are as recent as the last ConfigureNotify handled.
 */
#include "host/X11Window.h"

#include "host/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

// Xlib last: its macros (None, Bool, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>

#include <algorithm>
#include <utility>

namespace vesk {

std::variant<std::unique_ptr<X11Window>, std::string> X11Window::open(std::optional<unsigned long> windowId)
{
    auto opened = X11Presenter::open(windowId);
    if (auto* error = std::get_if<std::string>(&opened))
        return *error;
    auto presenter = std::move(std::get<std::unique_ptr<X11Presenter>>(opened));
    // StructureNotifyMask brings ConfigureNotify and DestroyNotify, ExposureMask brings Expose.
    // The call replaces this connection's whole mask for the window, so a further event type has
    // to be added here.
    XSelectInput(presenter->display(), presenter->window(), StructureNotifyMask | ExposureMask);
    return std::unique_ptr<X11Window>(new X11Window(std::move(presenter)));
}

// The initialisers read m_presenter, not the moved-from parameter, which works because it is
// declared first. It is also destroyed last, after the notifier on its connection.
X11Window::X11Window(std::unique_ptr<X11Presenter> presenter)
    : m_presenter(std::move(presenter))
    , m_events(std::make_unique<QSocketNotifier>(ConnectionNumber(m_presenter->display()), QSocketNotifier::Read))
    , m_geometry(m_presenter->geometryInRoot())
{
    connect(m_events.get(), &QSocketNotifier::activated, this, &X11Window::processEvents);
}

X11Window::~X11Window() = default;

Rect X11Window::frame() const
{
    return viewRectOf(m_geometry);
}

std::optional<ScreenInfo> X11Window::screen() const
{
    return ScreenInfo {monitorName(), frame()};
}

std::vector<ScreenInfo> X11Window::screens() const
{
    std::vector<ScreenInfo> list = applicationScreens();
    const std::string name = monitorName();
    const auto own = std::find_if(list.begin(), list.end(), [&name](const ScreenInfo& s) { return s.name == name; });
    // A matched monitor keeps its place and only takes the window's frame; with no match, as for
    // the name "window", the entry goes to the front.
    if (own == list.end())
        list.insert(list.begin(), ScreenInfo {name, frame()});
    else
        own->frame = frame();
    return list;
}

// The monitor under the window's centre.
std::string X11Window::monitorName() const
{
    const QPoint centre = m_geometry.center();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(centre))
            return screen->name().toStdString();
    }
    return "window";
}

bool X11Window::renderChanges(QtViewRenderer& renderer, View& root)
{
    // The flag is cleared before painting, so an Expose read by processEvents() below sets it for
    // the next call.
    const bool painted = m_presenter->renderChanges(renderer, root, std::exchange(m_needsFullPaint, false));
    // Xlib may have read events while sending; the socket no longer shows them.
    processEvents();
    return painted;
}

void X11Window::processEvents()
{
    Display* display = m_presenter->display();
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (m_presenter->takeEvent(event))
            continue;
        if (event.type == ConfigureNotify && event.xconfigure.window == m_presenter->window()) {
            // Asked anew because the event's own position may be relative to a parent window other
            // than the root.
            const QRect geometry = m_presenter->geometryInRoot();
            const bool resized = geometry.size() != m_geometry.size();
            m_geometry = geometry;
            if (resized)
                contentDidResize({double(geometry.width()), double(geometry.height())});
        } else if (event.type == Expose && event.xexpose.count == 0) {
            // Exposes of one series count down to 0: three uncovered rectangles arrive as 2, 1, 0
            // and cause one repaint.
            m_needsFullPaint = true;
            contentNeedsShowingAgain();
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == m_presenter->window()) {
            emit closed();
            return;
        }
    }
}

}  // namespace vesk
