#pragma once

#include "FakeSessionBus.h"
#include "FakeSystemTools.h"
#include "ScriptedAlerts.h"
#include "StoreFixtures.h"

#include "installer/InstallerFlow.h"
#include "platform/http/CurlHttpClient.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace vesk::test {

// The installer's flow in a throw-away home, with recorded alerts and programs, and a local
// HTTPS server for the place lookup. XScreenSaver's daemon runs unless a test says otherwise.
class InstallerFlowFixture : public ::testing::Test {
protected:
    InstallerFlowFixture()
    {
        StoreFixtures::writeFile(resource + "/Contents/Linux/vesk-saver", "saver");
        tools.succeeding = {"xscreensaver-command"};
    }

    // The installer's saver bundle carries vesk-idle, as a built one does.
    void bundleVeskIdle() { StoreFixtures::writeFile(resource + "/Contents/Linux/vesk-idle", "idle"); }

    void writeStore(const PropertyList& store)
    {
        const auto bytes = store.toBinary();
        StoreFixtures::writeFile(paths.storePath, std::string(bytes.begin(), bytes.end()));
    }

    [[nodiscard]] bool homeIsUntouched() const
    {
        return std::filesystem::directory_iterator(home.path()) == std::filesystem::directory_iterator();
    }

    // The system's autostart folders are the home's too, so that none of this machine's counts.
    [[nodiscard]] InstallerPaths pathsUnderHome() const
    {
        auto underHome = InstallerPaths::underHome(home.path());
        underHome.systemAutostartFolders = {home.path() + "/system-autostart"};
        return underHome;
    }

    TemporaryFolder home;
    TemporaryFolder resources;
    ScopedEnvironment website {"VESK_WEBSITE_URL", "https://vesk.example"};
    HttpsTestServer server;
    ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    ScopedEnvironment ipEndpoint {"VESK_IP_LOCATION_URL", server.baseURL()};
    std::string resource = resources.path() + "/vesk.saver";
    InstallerPaths paths = pathsUnderHome();
    ManualClock clock;
    FakeSystemTools tools {clock};
    Installer installer {paths, resource, tools, clock};
    FakeSessionBus bus;
    XScreenSaverDaemon daemon {installer.paths(), tools, bus};
    IdleWatcher idle {installer.paths(), tools, bus};
    InstallerFlow flow {installer, Desktop::X11, daemon, idle};
    ScriptedAlerts alerts;
    CurlHttpClient http;
    // The settings domain the flow opens lies in the home too, so an untouched home shows that
    // it was never created.
    ScopedEnvironment homeVariable {"HOME", home.path()};
    ScopedEnvironment configHome {"XDG_CONFIG_HOME", home.path() + "/.config"};
    std::string settingsFile = home.path() + "/.config/vesk/app.vesk.vesk.sqlite3";
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace vesk::test
