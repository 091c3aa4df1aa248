/*
 * Asks the bus whether a name is currently owned; no connection, no bus interface or a failed
 * reply all count as not owned.
 */
#include "platform/qt/app/DBusSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>

namespace vesk {

bool DBusSessionBus::nameHasOwner(const std::string& name)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const auto reply = bus.interface()->isServiceRegistered(QString::fromStdString(name));
    return reply.isValid() && reply.value();
}

}  // namespace vesk
