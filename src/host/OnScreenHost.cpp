#include "host/OnScreenHost.h"

#include "host/PrincipalViewDriver.h"
#include "host/SaverProcess.h"
#include "host/ScreenGeometry.h"
#include "host/ScreenWindow.h"
#include "host/WaylandFullScreenHost.h"
#include "host/X11Monitors.h"
#include "host/X11PointerMotion.h"
#include "host/X11Window.h"
#include "platform/runtime/SystemClock.h"
#include "platform/qt/app/QtMainQueue.h"
#include "platform/qt/widgets/QtOptionsWindowFactory.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace vesk {

namespace {

// How long full screen waits for a screen when the last one went.
constexpr int noScreenWaitMilliseconds = 60'000;

// Qt's wayland platform gives no way to a window's surface: full screen, the saver speaks to
// the compositor itself.
bool isOnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The context menu of the deepest view under `point` (in `view`'s coordinates) that has one.
const std::vector<MenuItem>* contextMenuAt(const View& view, const Point& point)
{
    const auto& subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const View& subview = **it;
        const Rect& frame = subview.frame();
        if (subview.isHidden() || point.x < frame.minX() || point.x >= frame.maxX() || point.y < frame.minY()
            || point.y >= frame.maxY())
            continue;
        if (const auto* menu = contextMenuAt(subview, {point.x - frame.minX(), point.y - frame.minY()}))
            return menu;
    }
    return view.contextMenu().empty() ? nullptr : &view.contextMenu();
}

class OnScreenHost {
public:
    // "Preferences…" in the preview's menu opens the options window in this process.
    OnScreenHost()
        : m_process(SystemClock::shared(), m_mainQueue)
    {
        m_process.services().optionsWindows = &m_optionsWindows;
    }

    int run(const HostOptions& options, std::ostream& err)
    {
        if (options.mode == HostOptions::Mode::FullScreen && isOnWayland())
            return runWaylandFullScreenHost(m_process, err);
        if (options.mode == HostOptions::Mode::FullScreen)
            return runFullScreen(options, err);
        const bool shown = options.mode == HostOptions::Mode::XScreenSaver
            ? showInForeignWindow(options, err)
            : showInWindow(ScreenWindow::Kind::Window, QGuiApplication::primaryScreen(), options, err) != nullptr;
        if (!shown)
            return 1;
        for (const auto& saver : m_savers)
            saver.driver->start(true);
        return QApplication::exec();
    }

private:
    // A principal view and the surface it is shown on.
    struct Saver {
        // The output a full-screen window covers, and that window; none for any other surface.
        QScreen* output = nullptr;
        ScreenWindow* window = nullptr;
        std::unique_ptr<Surface> surface;
        // Declared after the surface, so it goes first.
        std::unique_ptr<PrincipalViewDriver> driver;
    };

    // Every screen is covered from the start and whenever screens come, go, move or change
    // their mode or primary; the saver ends on input only, or after waiting in vain for a screen.
    int runFullScreen(const HostOptions& options, std::ostream& err)
    {
        m_options = &options;
        m_err = &err;
        watchScreens();
        if (ScreenWindow::isOnX11())
            watchPointer();
        if (!coverScreens())
            return 1;
        return QApplication::exec();
    }

    void watchScreens()
    {
        m_coverAgain.setSingleShot(true);
        QObject::connect(&m_coverAgain, &QTimer::timeout, [this] {
            if (!coverScreens())
                QApplication::exit(1);
        });
        m_noScreen.setSingleShot(true);
        m_noScreen.setInterval(noScreenWaitMilliseconds);
        QObject::connect(&m_noScreen, &QTimer::timeout, [] { QApplication::quit(); });
        for (QScreen* screen : QGuiApplication::screens())
            watchGeometry(screen);
        QObject::connect(qApp, &QGuiApplication::screenAdded, &m_connections, [this](QScreen* screen) {
            watchGeometry(screen);
            m_coverAgain.start(0);
        });
        // The screen is being destroyed: its window goes now.
        QObject::connect(qApp, &QGuiApplication::screenRemoved, &m_connections, [this](QScreen* screen) {
            std::erase_if(m_savers, [screen](const Saver& saver) { return saver.output == screen; });
            m_coverAgain.start(0);
        });
        QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, &m_connections, [this] { m_coverAgain.start(0); });
        if (ScreenWindow::isOnX11())
            m_monitors = X11Monitors::open();
        if (m_monitors)
            QObject::connect(m_monitors.get(), &X11Monitors::changed, [this] { m_coverAgain.start(0); });
    }

    void watchGeometry(QScreen* screen)
    {
        QObject::connect(screen, &QScreen::geometryChanged, &m_connections, [this] { m_coverAgain.start(0); });
    }

    // XInput 2 tells a device's moves from the server's warps.
    void watchPointer()
    {
        m_pointerMotion = X11PointerMotion::open();
        if (m_pointerMotion)
            QObject::connect(m_pointerMotion.get(), &X11PointerMotion::movedFar, [] { QApplication::quit(); });
    }

    // The screens that show a picture, the primary first; on X11 without the one Qt makes up
    // when no monitor is left.
    [[nodiscard]] std::vector<QScreen*> screensToCover() const
    {
        std::vector<QScreen*> screens = screensPrimaryFirst();
        if (m_monitors) {
            const auto active = m_monitors->activeNames();
            std::erase_if(screens, [&active](const QScreen* screen) {
                return std::find(active.begin(), active.end(), screen->name().toStdString()) == active.end();
            });
        }
        return screens;
    }

    // One window on each screen at its place and size, and every view told, so that
    // "dualmonitor" gives each its side for the primary now. False when a window did not open.
    bool coverScreens()
    {
        const auto screens = screensToCover();
        std::erase_if(m_savers,
            [&screens](const Saver& saver) { return std::find(screens.begin(), screens.end(), saver.output) == screens.end(); });
        for (QScreen* screen : screens) {
            const auto covering
                = std::find_if(m_savers.begin(), m_savers.end(), [screen](const Saver& saver) { return saver.output == screen; });
            if (covering != m_savers.end())
                covering->window->cover(screen);
            else if (Saver* opened = showInWindow(ScreenWindow::Kind::FullScreen, screen, *m_options, *m_err))
                opened->driver->start(true);
            else
                return false;
        }
        if (screens.empty() && !m_noScreen.isActive())
            m_noScreen.start();
        else if (!screens.empty())
            m_noScreen.stop();
        for (const auto& saver : m_savers)
            saver.driver->view().screensDidChange();
        return true;
    }

    Saver* showInWindow(ScreenWindow::Kind kind, QScreen* screen, const HostOptions& options, std::ostream& err)
    {
        const auto pointerMoves
            = m_pointerMotion ? ScreenWindow::PointerMoves::AreWatchedElsewhere : ScreenWindow::PointerMoves::Count;
        auto opened = ScreenWindow::open(
            kind, screen, options.size, [] { QApplication::quit(); }, pointerMoves);
        if (auto* error = std::get_if<std::string>(&opened)) {
            err << "vesk-saver: " << *error << '\n';
            return nullptr;
        }
        auto window = std::move(std::get<std::unique_ptr<ScreenWindow>>(opened));
        ScreenWindow& shown = *window;
        auto& saver = show(std::move(window), options.isPreview);
        if (kind == ScreenWindow::Kind::FullScreen) {
            saver.output = screen;
            saver.window = &shown;
        }
        if (options.isPreview) {
            PremiumStartupView& view = saver.driver->view();
            shown.setContextMenuHandler([this, &view](const Point& point, const QPoint& globalPosition) {
                showContextMenu(view, point, globalPosition);
            });
        }
        if (kind == ScreenWindow::Kind::FullScreen)
            shown.showFullScreen();
        else
            shown.show();
        return &saver;
    }

    Saver& show(std::unique_ptr<Surface> surface, bool isPreview)
    {
        Surface& shown = *surface;
        auto driver = std::make_unique<PrincipalViewDriver>(m_process.services(), m_process.fontBackend(), shown, isPreview);
        m_savers.push_back({nullptr, nullptr, std::move(surface), std::move(driver)});
        return m_savers.back();
    }

    bool showInForeignWindow(const HostOptions& options, std::ostream& err)
    {
        auto opened = X11Window::open(options.windowId);
        if (auto* error = std::get_if<std::string>(&opened)) {
            err << "vesk-saver: " << *error << '\n';
            return false;
        }
        auto window = std::move(std::get<std::unique_ptr<X11Window>>(opened));
        QObject::connect(window.get(), &X11Window::closed, [] { QApplication::quit(); });
        show(std::move(window), false);
        return true;
    }

    void showContextMenu(const View& root, const Point& point, const QPoint& globalPosition)
    {
        const auto* items = contextMenuAt(root, point);
        if (!items)
            return;
        m_menu = std::make_unique<QMenu>();
        for (const MenuItem& item : *items) {
            if (item.isSeparator()) {
                m_menu->addSeparator();
                continue;
            }
            QAction* action = m_menu->addAction(QString::fromStdString(item.title));
            QObject::connect(action, &QAction::triggered, action, [action = item.action] {
                if (action)
                    action();
            });
        }
        m_menu->popup(globalPosition);
    }

    QtMainQueue m_mainQueue;
    SaverProcess m_process;
    QtOptionsWindowFactory m_optionsWindows {m_process.fontBackend()};
    std::vector<Saver> m_savers;
    std::unique_ptr<QMenu> m_menu;
    // Full screen only.
    const HostOptions* m_options = nullptr;
    std::ostream* m_err = nullptr;
    QTimer m_coverAgain;
    QTimer m_noScreen;
    std::unique_ptr<X11Monitors> m_monitors;
    std::unique_ptr<X11PointerMotion> m_pointerMotion;
    // The context of the application's and the screens' signals: they outlive the host.
    QObject m_connections;
};

}  // namespace

int runOnScreenHost(const HostOptions& options, std::ostream& err)
{
    OnScreenHost host;
    return host.run(options, err);
}

}  // namespace vesk
