/*
 * Turns Mutter's numbered watches into the two events given to watch(). Mutter's WatchFired signal
 * carries the id of a watch, which watchFired compares with the two ids kept here. The idle watch
 * stays in place over many firings, while each firing adds a new user-active watch. Adding a watch
 * blocks for the reply that holds its id; removing one does not wait.
 */
#include "platform/qt/idle/MutterIdleMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <cmath>

namespace vesk {

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
constexpr int callTimeoutMilliseconds = 5000;

}  // namespace

MutterIdleMonitor::MutterIdleMonitor()
    : m_fired(path.toStdString(), interface.toStdString(), "WatchFired", [this](const QDBusMessage& message) {
        if (!message.arguments().isEmpty())
            watchFired(message.arguments().front().toUInt());
    })
{}

MutterIdleMonitor::~MutterIdleMonitor()
{
    removeWatch(m_idleWatch);
    removeWatch(m_activeWatch);
}

bool MutterIdleMonitor::offered()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const auto reply = bus.interface()->isServiceRegistered(service);
    // The reply is invalid when the question itself failed, which counts as not offered.
    return reply.isValid() && reply.value();
}

bool MutterIdleMonitor::watch(double idleSeconds, Event becameIdle, Event becameActive)
{
    m_becameIdle = std::move(becameIdle);
    m_becameActive = std::move(becameActive);
    // The old idle watch goes first, so a repeated call leaves only one. A pending user-active
    // watch is kept, and will call the new becameActive.
    removeWatch(m_idleWatch);
    // Mutter takes whole milliseconds: 90.5 seconds become 90500.
    m_idleWatch = addWatch("AddIdleWatch", static_cast<std::uint64_t>(std::llround(idleSeconds * 1000)));
    return m_idleWatch.has_value();
}

void MutterIdleMonitor::watchFired(std::uint32_t id)
{
    // An empty optional equals no id, so a signal for a watch that is no longer kept matches
    // neither branch.
    if (id == m_idleWatch) {
        // A user-active watch fires once and is gone; one is added after each idleness.
        removeWatch(m_activeWatch);
        m_activeWatch = addWatch("AddUserActiveWatch", std::nullopt);
        // Runs after the active watch is added, so input that comes during this callback is
        // already watched for.
        m_becameIdle();
    } else if (id == m_activeWatch) {
        m_activeWatch.reset();
        m_becameActive();
    }
}

std::optional<std::uint32_t> MutterIdleMonitor::addWatch(const char* method, std::optional<std::uint64_t> milliseconds)
{
    auto call = QDBusMessage::createMethodCall(service, path, interface, QString::fromLatin1(method));
    // D-Bus matches argument types exactly: AddIdleWatch wants an unsigned 64-bit interval, and
    // AddUserActiveWatch wants no argument.
    if (milliseconds)
        call << QVariant::fromValue(static_cast<qulonglong>(*milliseconds));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().front().toUInt();
}

void MutterIdleMonitor::removeWatch(std::optional<std::uint32_t>& id)
{
    if (!id)
        return;
    auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("RemoveWatch"));
    call << QVariant::fromValue(static_cast<uint>(*id));
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    // Cleared so that a second removal of the same watch does nothing.
    id.reset();
}

}  // namespace vesk
