/*
 * Calls a command function with captured streams, while environment variables point its service
 * URLs at one test server. Tests read the exit status from run, the text from `out` and `err`, and
 * the stored values through userSettings.
 */
#pragma once

#include "platform/settings/SqliteSettingsSuite.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::test {

// A command run in this process against a local HTTPS server that stands for every service,
// with the user's settings in a sandbox.
class CommandFixture : public testing::Test {
protected:
    using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;

    int run(const Command& command, const std::vector<std::string>& arguments)
    {
        std::ostringstream outStream;
        std::ostringstream errStream;
        const int status = command(arguments, outStream, errStream);
        // Assigned, not appended, so after several runs the two strings hold the last run's text.
        out = outStream.str();
        err = errStream.str();
        return status;
    }

    [[nodiscard]] std::unique_ptr<SettingsSuite> userSettings() const
    {
        // Opens the store anew at each call.
        return SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"));
    }

    // Declared before the environment entries, whose initialisers ask it for its certificate and
    // address; being destroyed in reverse order, they end before it does.
    HttpsTestServer server;
    ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    ScopedEnvironment metNorway {"VESK_MET_NORWAY_URL", server.baseURL()};
    ScopedEnvironment nws {"VESK_NWS_URL", server.baseURL()};
    ScopedEnvironment nominatim {"VESK_NOMINATIM_URL", server.baseURL()};
    ScopedEnvironment ipLocation {"VESK_IP_LOCATION_URL", server.baseURL()};
    SettingsSandbox sandbox;
    std::string out;
    std::string err;
};

}  // namespace vesk::test
