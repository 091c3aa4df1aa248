#pragma once

#include "platform/view/AlertPresenter.h"
#include "platform/settings/SettingsSuite.h"
#include "platform/values/StrictJson.h"
#include "platform/http/HttpClient.h"
#include "saver/places/ApproximatePlace.h"
#include "saver/places/GeocodeResult.h"

#include <optional>
#include <string>

namespace vesk {

// The first-run place: offers the approximate place of the internet connection, or asks for a
// city, and writes the choice into the settings domain the saver reads. Runs on the calling
// thread and blocks on its alerts and requests. The answers are read by the saver's own
// decoders; only the naming of a found city is the installer's.
class LocationSetup {
public:
    LocationSetup(SettingsSuite& prefs, HttpClient& http, AlertPresenter& alerts)
        : m_prefs(prefs)
        , m_http(http)
        , m_alerts(alerts)
    {}

    // The name of the place the saver will show, or none when the user skipped or the place
    // could not be stored.
    std::optional<std::string> runLocationSetup();

    // A manual place is stored, or the IP location may stand in for the device location.
    [[nodiscard]] bool hasLocationConfigured() const;

    // Stores the place, marks the offer as made and removes the cached temperature; whether all
    // of it was stored.
    [[nodiscard]] bool storeLocation(double latitude, double longitude, const std::string& name);

    // Sends a GET request and waits for its answer, at most `timeout` + 2 seconds: the body as
    // JSON, or none (no answer in time, no body, not JSON).
    [[nodiscard]] std::optional<StrictJson::Json> fetchJSON(const std::string& url, double timeout = 8);

    [[nodiscard]] std::optional<ApproximatePlace> approximatePlace();

    // Two comma-separated numbers are taken as latitude and longitude without a request; any
    // other text is searched for, and only the first hit is read. The name is the text itself
    // for typed coordinates, else the hit's name (or the text) with its region.
    [[nodiscard]] std::optional<GeocodeResult> geocode(const std::string& text);

    // Asks for a city until one is found and stored (true), or the user skips or it cannot be
    // stored (false).
    bool askForCity(const std::string& prefill);

    [[nodiscard]] static std::string installerUserAgent();

private:
    [[nodiscard]] std::optional<std::string> storedPlaceName() const;

    SettingsSuite& m_prefs;
    HttpClient& m_http;
    AlertPresenter& m_alerts;
};

}  // namespace vesk
