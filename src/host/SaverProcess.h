#pragma once

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/qt/app/DBusNotificationCenter.h"
#include "platform/qt/app/QtTimeZoneWatch.h"
#include "platform/qt/render/QtFontBackend.h"
#include "saver/look/ProcessFonts.h"
#include "saver/view/SaverServices.h"

namespace vesk {

// What one vesk-saver process shares among its principal views: the clock and main queue it
// runs on, its fonts (with those of the saver bundle it runs from), the HTTP client, the
// notification centres, the temperature fetches, the services handed to every saver view, and
// the local time zone, kept in line with the system's. Needs a QGuiApplication.
class SaverProcess {
public:
    SaverProcess(const Clock& clock, MainQueue& mainQueue);
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    [[nodiscard]] SaverServices& services() { return m_services; }
    [[nodiscard]] const QtFontBackend& fontBackend() const { return m_fontBackend; }
    [[nodiscard]] CurlHttpClient& httpClient() { return m_http; }

private:
    QtFontBackend m_fontBackend;
    ProcessFonts m_fonts;
    NotificationCenter m_notifications;
    DBusNotificationCenter m_distributedNotifications;
    CurlHttpClient& m_http = CurlHttpClient::shared();
    SharedTemperatureFetcher m_temperatureFetches;
    SaverServices m_services;
    QtTimeZoneWatch m_timeZone;
};

}  // namespace vesk
