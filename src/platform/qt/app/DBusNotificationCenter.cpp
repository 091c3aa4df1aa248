/*
 * Carries named notifications between processes as D-Bus signals. An observer is stored in the
 * local centre and its name is subscribed on the bus; an arriving signal reaches the receiver,
 * which rebuilds the dotted name and posts it to the local centre, and that serves the observers.
 * post() sends to the bus only and does not call the local centre itself.
 */
#include "platform/qt/app/DBusNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <optional>

namespace vesk {

namespace {

constexpr int flushTimeoutMilliseconds = 2000;

struct SignalName {
    QString path;
    QString interface;
    QString member;
};

// Splits at the last dot and rejects a name with none, or with nothing on one side of it: "abc",
// ".c" and "a." give no signal.
std::optional<SignalName> signalNameOf(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return std::nullopt;
    const QString interface = QString::fromStdString(name.substr(0, dot));
    return SignalName {
        QStringLiteral("/") + QString(interface).replace(QLatin1Char('.'), QLatin1Char('/')),
        interface,
        QString::fromStdString(name.substr(dot + 1)),
    };
}

// A method call answered by the bus itself: its reply arrives after everything sent before it
// has been taken in by the bus.
void waitUntilTheBusHasEverythingSent(const QDBusConnection& bus)
{
    const auto ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    // The reply's content does not matter; the timeout keeps a stalled bus from holding the caller
    // longer than two seconds.
    bus.call(ping, QDBus::Block, flushTimeoutMilliseconds);
}

}  // namespace

class DBusNotificationCenter::Receiver final : public QObject {
    Q_OBJECT

public:
    explicit Receiver(NotificationCenter& observers)
        : m_observers(observers)
    {}

public slots:
    void deliver(const QDBusMessage& message)
    {
        m_observers.post((message.interface() + QLatin1Char('.') + message.member()).toStdString());
    }

private:
    NotificationCenter& m_observers;
};

DBusNotificationCenter::DBusNotificationCenter()
    : m_receiver(std::make_unique<Receiver>(m_observers))
{}

DBusNotificationCenter::~DBusNotificationCenter()
{
    if (m_listenedNames.empty())
        return;
    auto bus = QDBusConnection::sessionBus();
    for (const auto& name : m_listenedNames) {
        // Only names that signalNameOf() accepted enter m_listenedNames, so the optional holds a
        // value here.
        const auto signal = signalNameOf(name);
        bus.disconnect(QString(), QString(), signal->interface, signal->member, m_receiver.get(), SLOT(deliver(QDBusMessage)));
    }
}

void DBusNotificationCenter::addObserver(const std::string& name, Owner owner, Callback callback)
{
    m_observers.addObserver(name, owner, std::move(callback));
    listenFor(name);
}

// The bus subscription is kept until destruction, since other owners may still observe the same
// name.
void DBusNotificationCenter::removeObserver(Owner owner)
{
    m_observers.removeObserver(owner);
}

void DBusNotificationCenter::post(const std::string& name)
{
    const auto signal = signalNameOf(name);
    auto bus = QDBusConnection::sessionBus();
    if (!signal || !bus.isConnected())
        return;
    if (bus.send(QDBusMessage::createSignal(signal->path, signal->interface, signal->member)))
        waitUntilTheBusHasEverythingSent(bus);
}

void DBusNotificationCenter::listenFor(const std::string& name)
{
    // One subscription serves every observer of a name. A name whose connection failed is not
    // recorded, so a later addObserver() for it tries again.
    if (m_listenedNames.count(name))
        return;
    const auto signal = signalNameOf(name);
    auto bus = QDBusConnection::sessionBus();
    if (!signal || !bus.isConnected())
        return;
    // Any sender and any object path: every process posts from its own connection.
    if (bus.connect(QString(), QString(), signal->interface, signal->member, m_receiver.get(), SLOT(deliver(QDBusMessage))))
        m_listenedNames.insert(name);
}

}  // namespace vesk

#include "DBusNotificationCenter.moc"
