#include "host/SaverProcess.h"

#include "platform/files/Bundle.h"
#include "platform/qt/app/QtLocationService.h"

namespace vesk {

namespace {

std::optional<std::string> bundleResources()
{
    if (const auto bundle = Bundle::ofRunningExecutable())
        return bundle->resourcePath();
    return std::nullopt;
}

}  // namespace

SaverProcess::SaverProcess(const Clock& clock, MainQueue& mainQueue)
    : m_fonts(m_fontBackend, bundleResources())
    , m_temperatureFetches(m_http, mainQueue, clock)
    , m_services {
          .clock = clock,
          .mainQueue = mainQueue,
          .fonts = m_fonts,
          .http = m_http,
          .temperatureFetches = m_temperatureFetches,
          .makeLocationService = [] { return std::make_unique<QtLocationService>(SettingsDomain::suiteName); },
          .notifications = m_notifications,
          .distributedNotifications = m_distributedNotifications,
      }
{}

}  // namespace vesk
