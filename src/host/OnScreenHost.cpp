#include "host/OnScreenHost.h"

#include "host/PrincipalViewDriver.h"
#include "host/SaverProcess.h"
#include "host/ScreenGeometry.h"
#include "host/ScreenWindow.h"
#include "host/X11Window.h"
#include "platform/runtime/SystemClock.h"
#include "platform/qt/app/QtMainQueue.h"
#include "platform/qt/widgets/QtOptionsWindowFactory.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>

#include <memory>
#include <ostream>
#include <vector>

namespace vesk {

namespace {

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
        bool shown = true;
        if (options.mode == HostOptions::Mode::FullScreen) {
            for (QScreen* screen : screensPrimaryFirst())
                shown = shown && showInWindow(ScreenWindow::Kind::FullScreen, screen, options, err);
            QObject::connect(qApp, &QGuiApplication::screenRemoved, [this](QScreen* screen) { closeWindowsOn(screen); });
        } else if (options.mode == HostOptions::Mode::XScreenSaver) {
            shown = showInForeignWindow(options, err);
        } else {
            shown = showInWindow(ScreenWindow::Kind::Window, QGuiApplication::primaryScreen(), options, err);
        }
        if (!shown)
            return 1;
        for (const auto& saver : m_savers)
            saver.driver->start(true);
        return QApplication::exec();
    }

private:
    // A principal view and the surface it is shown on.
    struct Saver {
        // The output a full-screen window was opened for; none for any other surface.
        QScreen* output = nullptr;
        std::unique_ptr<Surface> surface;
        // Declared after the surface, so it goes first.
        std::unique_ptr<PrincipalViewDriver> driver;
    };

    bool showInWindow(ScreenWindow::Kind kind, QScreen* screen, const HostOptions& options, std::ostream& err)
    {
        auto opened = ScreenWindow::open(kind, screen, options.size, [] { QApplication::quit(); });
        if (auto* error = std::get_if<std::string>(&opened)) {
            err << "vesk-saver: " << *error << '\n';
            return false;
        }
        auto window = std::move(std::get<std::unique_ptr<ScreenWindow>>(opened));
        ScreenWindow& shown = *window;
        auto& saver = show(std::move(window), options.isPreview);
        if (kind == ScreenWindow::Kind::FullScreen)
            saver.output = screen;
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
        return true;
    }

    Saver& show(std::unique_ptr<Surface> surface, bool isPreview)
    {
        Surface& shown = *surface;
        auto driver = std::make_unique<PrincipalViewDriver>(m_process.services(), m_process.fontBackend(), shown, isPreview);
        m_savers.push_back({nullptr, std::move(surface), std::move(driver)});
        return m_savers.back();
    }

    // An output that went takes its window with it; the process ends with the last window.
    void closeWindowsOn(QScreen* output)
    {
        std::erase_if(m_savers, [output](const Saver& saver) { return saver.output == output; });
        if (m_savers.empty())
            QApplication::quit();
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
};

}  // namespace

int runOnScreenHost(const HostOptions& options, std::ostream& err)
{
    OnScreenHost host;
    return host.run(options, err);
}

}  // namespace vesk
