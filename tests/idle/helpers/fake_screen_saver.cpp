// Owns org.freedesktop.ScreenSaver on the session bus as another desktop's screen saver does,
// and answers GetActive with whether its argument is "active": that saver shows right now.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <cstdio>
#include <cstring>

namespace {

class ScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit ScreenSaver(bool active)
        : m_active(active)
    {}

public slots:
    bool GetActive() const { return m_active; }

private:
    bool m_active;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ScreenSaver saver(argc > 1 && std::strcmp(argv[1], "active") == 0);
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fputs("fake_screen_saver: cannot own org.freedesktop.ScreenSaver\n", stderr);
        return 1;
    }
    return application.exec();
}

#include "fake_screen_saver.moc"
