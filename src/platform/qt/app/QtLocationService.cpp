/*
 * Passes positions and errors from a Qt Positioning source to a delegate and derives the
 * authorization state from them. The source is chosen once, at construction; if none can be made,
 * the state is restricted, and starting, stopping and setting the accuracy do nothing. Otherwise
 * the source's signals lead to handlePosition() and handleError(), which update the state before
 * they tell the delegate.
 */
#include "platform/qt/app/QtLocationService.h"

#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QVariantMap>

#include <cstdlib>

namespace vesk {

namespace {

constexpr const char* errorDomain = "qt.positioning";

std::unique_ptr<QGeoPositionInfoSource> makeSource(const std::string& desktopId)
{
    const char* log = std::getenv("VESK_NMEA_LOG");
    // An empty variable counts as unset and selects GeoClue.
    if (log && *log) {
        // A name that is no readable file would send the plug-in looking for serial ports.
        if (!QFileInfo(QString::fromLocal8Bit(log)).isFile())
            return nullptr;
        return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createSource(
            QStringLiteral("nmea"), {{QStringLiteral("nmea.source"), QString::fromLocal8Bit(log)}}, nullptr));
    }
    return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createSource(
        QStringLiteral("geoclue2"), {{QStringLiteral("desktopId"), QString::fromStdString(desktopId)}}, nullptr));
}

const char* describe(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::ClosedError: return "the position source closed";
    case QGeoPositionInfoSource::UpdateTimeoutError: return "no position arrived in time";
    default: return "the position source failed";
    }
}

}  // namespace

QtLocationService::QtLocationService(const std::string& desktopId)
    : m_source(makeSource(desktopId))
{
    if (!m_source) {
        m_authorization = Authorization::Restricted;
        return;
    }
    // The source is also the context object, so these connections end with it; as this service
    // owns the source, the captured `this` stays valid for them.
    QObject::connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, m_source.get(),
        [this](const QGeoPositionInfo& info) { handlePosition(info.coordinate().latitude(), info.coordinate().longitude()); });
    QObject::connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, m_source.get(),
        [this](QGeoPositionInfoSource::Error error) { handleError(error); });
}

QtLocationService::~QtLocationService() = default;

void QtLocationService::setDesiredAccuracy(double metres)
{
    if (m_source) {
        // A wish of 1000 metres or coarser does without satellites; 999 still allows every method.
        m_source->setPreferredPositioningMethods(metres >= 1000 ? QGeoPositionInfoSource::NonSatellitePositioningMethods
                                                                : QGeoPositionInfoSource::AllPositioningMethods);
    }
}

void QtLocationService::startUpdatingLocation()
{
    // m_updating pairs starts with stops, so a repeated call does not reach the source again.
    if (!m_source || m_updating)
        return;
    m_updating = true;
    m_source->startUpdates();
}

void QtLocationService::stopUpdatingLocation()
{
    if (!m_source || !m_updating)
        return;
    m_updating = false;
    m_source->stopUpdates();
}

void QtLocationService::handlePosition(double latitude, double longitude)
{
    // A position proves that access was granted, even after an earlier refusal. The delegate hears
    // of the new authorization before it gets the location.
    if (m_authorization != Authorization::AuthorizedWhenInUse) {
        m_authorization = Authorization::AuthorizedWhenInUse;
        if (m_delegate)
            m_delegate->locationManagerDidChangeAuthorization();
    }
    if (m_delegate)
        m_delegate->locationManagerDidUpdateLocations({{latitude, longitude}});
}

// Takes an int because the header only forward-declares the source class, so its nested enum
// cannot be named there.
void QtLocationService::handleError(int error)
{
    const auto kind = static_cast<QGeoPositionInfoSource::Error>(error);
    if (kind == QGeoPositionInfoSource::NoError)
        return;
    // A refusal is reported as a change of authorization and not as a failure; other errors leave
    // the authorization as it was.
    if (kind == QGeoPositionInfoSource::AccessError) {
        m_authorization = Authorization::Denied;
        if (m_delegate)
            m_delegate->locationManagerDidChangeAuthorization();
        return;
    }
    if (m_delegate)
        m_delegate->locationManagerDidFailWithError({errorDomain, error, describe(kind)});
}

}  // namespace vesk
