/*
 * Subscribes a private QObject to one session bus signal and passes each message on to a
 * std::function. The constructor makes the subscription and the destructor ends it with the same
 * path, interface and member, which is why the strings are kept.
 */
#include "platform/qt/idle/DBusSignal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace vesk {

class DBusSignal::Receiver final : public QObject {
    Q_OBJECT

public:
    explicit Receiver(Handler handler)
        : m_handler(std::move(handler))
    {}

public slots:
    void deliver(const QDBusMessage& message) { m_handler(message); }

private:
    Handler m_handler;
};

DBusSignal::DBusSignal(std::string path, std::string interface, std::string member, Handler handler)
    : m_path(std::move(path))
    , m_interface(std::move(interface))
    , m_member(std::move(member))
    , m_receiver(std::make_unique<Receiver>(std::move(handler)))
{
    // The empty service name accepts any sender. The slot takes the whole QDBusMessage, so it fits
    // a signal whatever its arguments are.
    m_connected = QDBusConnection::sessionBus().connect(QString(), QString::fromStdString(m_path),
        QString::fromStdString(m_interface), QString::fromStdString(m_member), m_receiver.get(), SLOT(deliver(QDBusMessage)));
}

DBusSignal::~DBusSignal()
{
    if (m_connected)
        QDBusConnection::sessionBus().disconnect(QString(), QString::fromStdString(m_path), QString::fromStdString(m_interface),
            QString::fromStdString(m_member), m_receiver.get(), SLOT(deliver(QDBusMessage)));
}

}  // namespace vesk

#include "DBusSignal.moc"
