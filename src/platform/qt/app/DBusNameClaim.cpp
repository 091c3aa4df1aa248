/*
 * Tries once, on construction, to take a bus name and gives it back on destruction if it was
 * obtained; without a usable session bus the claim stays unowned.
 */
#include "platform/qt/app/DBusNameClaim.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>

namespace vesk {

DBusNameClaim::DBusNameClaim(std::string name)
    : m_name(std::move(name))
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return;
    // Without queueing, a taken name is refused at once instead of being handed over later.
    const auto registered = bus.interface()->registerService(QString::fromStdString(m_name),
        QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    m_owned = registered.isValid() && registered.value() == QDBusConnectionInterface::ServiceRegistered;
}

DBusNameClaim::~DBusNameClaim()
{
    if (m_owned)
        QDBusConnection::sessionBus().unregisterService(QString::fromStdString(m_name));
}

}  // namespace vesk
