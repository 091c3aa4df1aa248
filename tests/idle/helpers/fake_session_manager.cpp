// Owns org.gnome.SessionManager on the session bus and answers IsInhibited(flags) with whether
// `flags` meets the flags given as its argument, as GNOME's session manager does while an
// application holds an inhibitor of those kinds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

namespace {

class SessionManager final : public QDBusVirtualObject {
public:
    explicit SessionManager(uint held)
        : m_held(held)
    {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.gnome.SessionManager\"><method name=\"IsInhibited\">"
                              "<arg type=\"u\" direction=\"in\"/><arg type=\"b\" direction=\"out\"/></method></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QStringLiteral("IsInhibited") || message.arguments().size() != 1)
            return false;
        const uint asked = message.arguments().front().toUInt();
        connection.send(message.createReply(QVariant((asked & m_held) != 0)));
        return true;
    }

private:
    uint m_held;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    SessionManager manager(argc > 1 ? static_cast<uint>(std::strtoul(argv[1], nullptr, 10)) : 0);
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/gnome/SessionManager"), &manager)
        || !bus.registerService(QStringLiteral("org.gnome.SessionManager"))) {
        std::fputs("fake_session_manager: cannot own org.gnome.SessionManager\n", stderr);
        return 1;
    }
    return application.exec();
}
