/*
 * Asks the session manager afresh on each call, keeping no state between calls.
 */
#include "platform/qt/idle/GnomeSessionInhibitors.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

namespace vesk {

namespace {

// The session manager's flag for "the session may not be marked idle".
constexpr uint idleFlag = 8;
constexpr int callTimeoutMilliseconds = 3000;

}  // namespace

bool GnomeSessionInhibitors::inhibited()
{
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.SessionManager"),
        QStringLiteral("/org/gnome/SessionManager"), QStringLiteral("org.gnome.SessionManager"), QStringLiteral("IsInhibited"));
    call << QVariant::fromValue(idleFlag);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds);
    // Errors and timeouts come back as a message of another type, so the type and the argument
    // count are checked before the value is read. A call that fails thus counts as not inhibited.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().front().toBool();
}

}  // namespace vesk
