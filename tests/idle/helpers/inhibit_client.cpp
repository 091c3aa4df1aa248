// Holds an inhibitor of org.freedesktop.ScreenSaver, called at the object path given as its
// argument, as a video player does: prints the cookie, releases it with UnInhibit on SIGUSR1
// (printing "released"), and leaves the bus on SIGTERM.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <csignal>
#include <cstdio>

namespace {

QDBusMessage call(const QString& path, const QString& method, const QVariantList& arguments)
{
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), path, QStringLiteral("org.freedesktop.ScreenSaver"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

}  // namespace

int main(int argc, char** argv)
{
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGUSR1);
    sigaddset(&awaited, SIGTERM);
    sigprocmask(SIG_BLOCK, &awaited, nullptr);
    QCoreApplication application(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/org/freedesktop/ScreenSaver");
    const QDBusMessage reply = call(path, QStringLiteral("Inhibit"), {QStringLiteral("inhibit_client"), QStringLiteral("test")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "inhibit_client: Inhibit failed: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    const uint cookie = reply.arguments().front().toUInt();
    std::printf("%u\n", cookie);
    std::fflush(stdout);
    int signal = 0;
    while (sigwait(&awaited, &signal) == 0 && signal == SIGUSR1) {
        const QDBusMessage released = call(path, QStringLiteral("UnInhibit"), {QVariant::fromValue(cookie)});
        std::printf(released.type() == QDBusMessage::ReplyMessage ? "released\n" : "not released\n");
        std::fflush(stdout);
    }
    return 0;
}
