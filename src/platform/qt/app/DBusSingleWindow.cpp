/*
 * Lets one process per session show a window. claim() tries to take the bus name; the winner also
 * publishes an object that answers Activate, while a process that finds the name taken calls
 * Activate on the owner and waits for its reply.
 */
#include "platform/qt/app/DBusSingleWindow.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

namespace vesk {

namespace {

const QString objectPath = QStringLiteral("/app/vesk/vesk/Window");
const QString interfaceName = QStringLiteral("app.vesk.vesk.Window");
constexpr int activateTimeoutMilliseconds = 3000;

}  // namespace

// Answers a later process's Activate call; a virtual object, so that no meta-object is needed.
class DBusSingleWindow::Receiver final : public QDBusVirtualObject {
public:
    explicit Receiver(std::function<void()> bringForward)
        : m_bringForward(std::move(bringForward))
    {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"app.vesk.vesk.Window\"><method name=\"Activate\"/></interface>");
    }

    // Returning false leaves the message to QtDBus, which answers an unhandled call with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != interfaceName || message.member() != QStringLiteral("Activate"))
            return false;
        m_bringForward();
        // Sent only after the callback has run, because the caller takes this reply to mean that
        // the window is shown here.
        connection.send(message.createReply());
        return true;
    }

private:
    std::function<void()> m_bringForward;
};

DBusSingleWindow::DBusSingleWindow(std::string busName, std::function<void()> bringForward)
    : m_busName(std::move(busName))
    , m_receiver(std::make_unique<Receiver>(std::move(bringForward)))
{}

DBusSingleWindow::~DBusSingleWindow()
{
    if (!m_registered)
        return;
    auto bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    bus.unregisterService(QString::fromStdString(m_busName));
}

DBusSingleWindow::Claim DBusSingleWindow::claim()
{
    auto bus = QDBusConnection::sessionBus();
    // Without a session bus there is nobody to ask, so the window opens in this process.
    if (!bus.isConnected() || !bus.interface())
        return Claim::Ours;
    const QString name = QString::fromStdString(m_busName);
    // Not queueing settles the matter at once: the name is either ours now or belongs to a process
    // that can be called.
    const auto registered = bus.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (registered.isValid() && registered.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = bus.registerVirtualObject(objectPath, m_receiver.get());
        return Claim::Ours;
    }
    const auto call = QDBusMessage::createMethodCall(name, objectPath, interfaceName, QStringLiteral("Activate"));
    // Blocks for up to three seconds; an error or a timeout comes back as a message of a type
    // other than ReplyMessage.
    const QDBusMessage reply = bus.call(call, QDBus::Block, activateTimeoutMilliseconds);
    // An owner that does not answer shows no window a user could reach: this process opens one.
    return reply.type() == QDBusMessage::ReplyMessage ? Claim::AnotherShowsIt : Claim::Ours;
}

}  // namespace vesk
