#include "host/WaylandFullScreenHost.h"

#include "host/PrincipalViewDriver.h"
#include "host/SaverProcess.h"
#include "host/WaylandScreen.h"
#include "platform/runtime/Environment.h"
#include "platform/wayland/WaylandDisplay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

namespace vesk {

namespace {

// How long the saver waits for an output when none is left.
constexpr std::chrono::seconds outputlessWait {60};
// Round trips a new toplevel waits for its first configure before it is shown all the same.
constexpr int configureRoundtrips = 5;

class WaylandFullScreenHost {
public:
    explicit WaylandFullScreenHost(SaverProcess& process)
        : m_process(process)
    {
        m_outputless.setSingleShot(true);
        m_outputless.setInterval(outputlessWait);
        QObject::connect(&m_outputless, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    }

    int run(std::ostream& err)
    {
        // Whole frames in plain surfaces unless the backdrop and box are asked for: compositors
        // widen a subsurface's damage to its extents and filter it, which costs them more than
        // copying the changed pixels of a whole frame.
        const bool plainSurfaces = environmentVariable("VESK_WAYLAND_BOX_SUBSURFACE").value_or("") != "1";
        auto connected = WaylandDisplay::connect({
                                                     .outputsChanged = [this] { planSync(); },
                                                     .userActivity =
                                                         [] {
                                                             QMetaObject::invokeMethod(
                                                                 qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
                                                         },
                                                 },
            plainSurfaces);
        if (auto* error = std::get_if<std::string>(&connected)) {
            err << "vesk-saver: " << *error << '\n';
            return 1;
        }
        m_display = std::move(std::get<std::unique_ptr<WaylandDisplay>>(connected));
        QSocketNotifier reader(m_display->fileDescriptor(), QSocketNotifier::Read);
        QObject::connect(&reader, &QSocketNotifier::activated, [this, &err] {
            if (!m_display->readEvents())
                endOnLostConnection(err);
        });
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &reader, [this, &err] {
                if (!m_display->flush())
                    endOnLostConnection(err);
            });
        }
        sync();
        const int status = QCoreApplication::exec();
        m_savers.clear();
        return status;
    }

private:
    struct Saver {
        std::unique_ptr<WaylandScreen> screen;
        // Declared after the screen, so it goes first.
        std::unique_ptr<PrincipalViewDriver> driver;
    };

    static void endOnLostConnection(std::ostream& err)
    {
        err << "vesk-saver: the connection to the Wayland compositor was lost\n";
        QCoreApplication::exit(1);
    }

    // Outputs change while events are handled, also in the round trips of sync itself.
    void planSync()
    {
        if (std::exchange(m_syncPlanned, true))
            return;
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                m_syncPlanned = false;
                sync();
            },
            Qt::QueuedConnection);
    }

    // A saver for every described output, in the compositor's order, and none for another.
    void sync()
    {
        const auto outputs = m_display->outputs();
        std::erase_if(m_savers, [&](const Saver& saver) {
            return std::find(outputs.begin(), outputs.end(), saver.screen->output()) == outputs.end();
        });
        for (const auto& output : outputs) {
            auto shown = std::find_if(
                m_savers.begin(), m_savers.end(), [&](const Saver& saver) { return saver.screen->output() == output; });
            if (shown != m_savers.end())
                shown->screen->outputChanged();
            else if (output->isDescribed())
                show(output);
        }
        if (m_savers.empty() && !m_outputless.isActive())
            m_outputless.start();
        else if (!m_savers.empty())
            m_outputless.stop();
    }

    void show(const std::shared_ptr<WaylandOutput>& output)
    {
        auto screen = std::make_unique<WaylandScreen>(*m_display, output, [] {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        for (int round = 0; round < configureRoundtrips && !screen->isConfigured(); ++round)
            m_display->roundtrip();
        auto driver = std::make_unique<PrincipalViewDriver>(m_process.services(), m_process.fontBackend(), *screen, false);
        driver->start(true);
        m_savers.push_back({std::move(screen), std::move(driver)});
    }

    SaverProcess& m_process;
    std::unique_ptr<WaylandDisplay> m_display;
    std::vector<Saver> m_savers;
    QTimer m_outputless;
    bool m_syncPlanned = false;
};

}  // namespace

int runWaylandFullScreenHost(SaverProcess& process, std::ostream& err)
{
    WaylandFullScreenHost host(process);
    return host.run(err);
}

}  // namespace vesk
