/*
 * Exports an object whose slots forward to this class, which files each cookie under the caller's
 * bus name. That name comes from the message itself, not from an argument. A watcher on these
 * names reports when a caller leaves, and its cookies are then forgotten. Instances come only from
 * claim(), which registers the object paths and then the service name; the destructor withdraws
 * the name and then the paths.
 */
#include "platform/qt/idle/ScreenSaverService.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vesk {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.ScreenSaver");
// Older programs call the short path.
const QStringList paths {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};

}  // namespace

// The bus sees the slots as the methods of the interface named in Q_CLASSINFO, so their names and
// argument types are part of the protocol. QDBusContext supplies message(), which is valid only
// while a slot handles a call from the bus.
class ScreenSaverService::Exported final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit Exported(ScreenSaverService& service)
        : m_service(service)
    {}

public slots:
    uint Inhibit(const QString&, const QString&) { return m_service.inhibit(message().service().toStdString()); }
    void UnInhibit(uint cookie) { m_service.uninhibit(cookie, message().service().toStdString()); }

private:
    ScreenSaverService& m_service;
};

std::unique_ptr<ScreenSaverService> ScreenSaverService::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    std::unique_ptr<ScreenSaverService> service(new ScreenSaverService);
    // Set before anything is registered, so that an early return below, which destroys the
    // service, also withdraws a path registered already.
    service->m_registered = true;
    for (const QString& path : paths)
        if (!bus.registerObject(path, service->m_exported.get(), QDBusConnection::ExportAllSlots))
            return nullptr;
    // The name comes last: a program that sees it appear finds the objects ready to be called.
    if (!bus.registerService(serviceName))
        return nullptr;
    return service;
}

ScreenSaverService::ScreenSaverService()
    : m_exported(std::make_unique<Exported>(*this))
    , m_callers(std::make_unique<QDBusServiceWatcher>(
          QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration))
{
    // The watcher is also the context object, so the connection ends with it.
    QObject::connect(m_callers.get(), &QDBusServiceWatcher::serviceUnregistered, m_callers.get(),
        [this](const QString& caller) { callerLeft(caller.toStdString()); });
}

ScreenSaverService::~ScreenSaverService()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName);
    for (const QString& path : paths)
        bus.unregisterObject(path);
}

std::uint32_t ScreenSaverService::inhibit(const std::string& caller)
{
    m_callers->addWatchedService(QString::fromStdString(caller));
    return m_cookies.inhibit(caller);
}

void ScreenSaverService::uninhibit(std::uint32_t cookie, const std::string& caller)
{
    m_cookies.uninhibit(cookie);
    // The watch must last while the caller holds another cookie: with two, it stays after the
    // first release and ends after the second.
    if (!m_cookies.holds(caller))
        m_callers->removeWatchedService(QString::fromStdString(caller));
}

void ScreenSaverService::callerLeft(const std::string& caller)
{
    m_cookies.forget(caller);
    m_callers->removeWatchedService(QString::fromStdString(caller));
}

}  // namespace vesk

#include "ScreenSaverService.moc"
