/*
 * Answers from one of two sources: the service held by this process, or else a blocking call to
 * the present owner of the name. With m_serve set, each check made without a service first tries
 * to claim one.
 */
#include "platform/qt/idle/ScreenSaverInhibitors.h"

#include "platform/qt/idle/ScreenSaverService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

namespace vesk {

namespace {

constexpr int callTimeoutMilliseconds = 3000;

bool ownersSaverIsActive()
{
    const auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("GetActive"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds);
    // No owner, an error or no answer in time all count as not active.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().front().toBool();
}

}  // namespace

ScreenSaverInhibitors::ScreenSaverInhibitors(bool serve)
    : m_serve(serve)
    , m_service(serve ? ScreenSaverService::claim() : nullptr)
{}

ScreenSaverInhibitors::~ScreenSaverInhibitors() = default;

bool ScreenSaverInhibitors::inhibited()
{
    if (m_service)
        return m_service->inhibited();
    // The owner of the name may have left since: then vesk-idle takes it over.
    if (m_serve) {
        m_service = ScreenSaverService::claim();
        // A service claimed just now has handed out no cookies yet, so nothing can be held and the
        // old owner need not be asked.
        if (m_service)
            return false;
    }
    return ownersSaverIsActive();
}

}  // namespace vesk
