/*
 * Builds the services that the process's views share and wires them together once. Fonts get the
 * running bundle's resources when there is a bundle, and the location service is handed over as a
 * factory, so none is made here.
 */
#include "host/SaverProcess.h"

#include "idle/AutostartEntry.h"
#include "platform/files/Bundle.h"
#include "platform/qt/app/QtLocationService.h"
#include "platform/runtime/Environment.h"
#include "platform/files/UserHome.h"

#include <cstdlib>
#include <filesystem>

namespace vesk {

namespace {

std::optional<std::string> bundleResources()
{
    if (const auto bundle = Bundle::ofRunningExecutable())
        return bundle->resourcePath();
    return std::nullopt;
}

// vesk-idle starts the saver where its autostart entry is (the installer writes it on desktops
// without XScreenSaver).
bool idleWatcherStartsTheSaver()
{
    const AutostartEntry entry(environmentVariable("XDG_CONFIG_HOME"), realHome());
    // With an error code the check does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code error;
    return std::filesystem::exists(entry.path(), error);
}

}  // namespace

// Members are initialised in the order the class declares them, so m_services must stay below the
// members it is filled from.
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
          .idleWatcherStartsTheSaver = idleWatcherStartsTheSaver,
      }
{}

}  // namespace vesk
