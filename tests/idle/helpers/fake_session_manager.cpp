// Owns org.gnome.SessionManager on the session bus and answers IsInhibited(flags) with whether
// `flags` meets the flags given as its argument, as GNOME's session manager does while an
// application holds an inhibitor of those kinds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace {

class SessionManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public:
    explicit SessionManager(uint held)
        : m_held(held)
    {}

public slots:
    bool IsInhibited(uint flags) const { return (flags & m_held) != 0; }

private:
    uint m_held;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    SessionManager manager(argc > 1 ? static_cast<uint>(std::strtoul(argv[1], nullptr, 10)) : 0);
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/gnome/SessionManager"), &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.gnome.SessionManager"))) {
        std::fputs("fake_session_manager: cannot own org.gnome.SessionManager\n", stderr);
        return 1;
    }
    return application.exec();
}

#include "fake_session_manager.moc"
