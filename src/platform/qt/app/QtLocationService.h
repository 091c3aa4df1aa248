#pragma once

#include "platform/location/LocationService.h"

#include <memory>
#include <string>

class QGeoPositionInfoSource;

namespace vesk {

// The location service on Qt Positioning: the GeoClue 2 source, or, when $VESK_NMEA_LOG names a
// file, the NMEA plug-in replaying that log as a recorded device. Authorisation is what the
// source shows: no source could be made → restricted; the source refused access → denied; no
// answer yet → not determined; a position arrived → authorised when in use.
class QtLocationService final : public LocationService {
public:
    // `desktopId` names the program to GeoClue.
    explicit QtLocationService(const std::string& desktopId);
    ~QtLocationService() override;
    QtLocationService(const QtLocationService&) = delete;
    QtLocationService& operator=(const QtLocationService&) = delete;

    void setDelegate(LocationServiceDelegate* delegate) override { m_delegate = delegate; }
    void setDesiredAccuracy(double metres) override;
    [[nodiscard]] Authorization authorizationStatus() const override { return m_authorization; }
    // GeoClue asks its agent when the source starts; the answer arrives as a position or as a
    // refusal, so there is nothing to ask beforehand.
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;

private:
    void handlePosition(double latitude, double longitude);
    void handleError(int error);

    std::unique_ptr<QGeoPositionInfoSource> m_source;
    LocationServiceDelegate* m_delegate = nullptr;
    Authorization m_authorization = Authorization::NotDetermined;
    bool m_updating = false;
};

}  // namespace vesk
