/*
 * Runs the temperature command against a fake forecast service and checks values, options, request
 * headers and failures. answerMetNo() sets the forecast, temperature() runs the command, and the
 * tests then read out, err, the recorded requests or the user's settings. The settings matter
 * because --allow-unchanged relies on what an earlier run left there, so the order of calls within
 * a test is part of what it checks.
 */
#include "cli/TemperatureCommand.h"

#include "CommandFixture.h"

#include "cli/GeocodeCommand.h"
#include "platform/files/Bundle.h"
#include "platform/http/ServiceEndpoints.h"
#include <algorithm>

namespace vesk {
namespace {

// Used both to set the answer and to look up the requests, so the two cannot drift apart.
constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";

class TemperatureCommandTest : public test::CommandFixture {
protected:
    int temperature(const std::vector<std::string>& arguments) { return run(runTemperatureCommand, arguments); }

    // Takes the members of the innermost "details" object without its braces, for example
    // "air_temperature":20, and wraps them in a forecast with a single time step.
    void answerMetNo(const std::string& details)
    {
        server.answer(
            metNoPath, {200, {}, R"({"properties":{"timeseries":[{"data":{"instant":{"details":{)" + details + "}}}}]}}"});
    }
};

TEST_F(TemperatureCommandTest, PrintsTheValueWithThreeDecimals)
{
    struct Row {
        std::vector<std::string> arguments;
        const char* expected;
    };
    answerMetNo(R"("air_temperature":20,"relative_humidity":50,"wind_speed":5)");
    // 20 degrees Celsius gives 20 * 9 / 5 + 32 = 68 Fahrenheit. The felt value is converted before
    // it is rounded: the printed 16.348 would give 61.426, but 61.427 is expected. Options may
    // stand before or after the position, and a position that begins with a minus sign must not be
    // taken for an option.
    const Row rows[] = {
        {{"59.9139,10.75"}, "value 20.000\n"},
        {{"59.9139,10.75", "--fahrenheit"}, "value 68.000\n"},
        {{"--feels-like", "59.9139,10.75"}, "value 16.348\n"},
        {{"59.9139,10.75", "--feels-like", "--fahrenheit"}, "value 61.427\n"},
        {{"-33.8688,151.2093"}, "value 20.000\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(temperature(row.arguments), 0) << testing::PrintToString(row.arguments);
        EXPECT_EQ(out, row.expected) << testing::PrintToString(row.arguments);
    }
    // The last row's request is the one checked, for a negative latitude.
    EXPECT_EQ(server.received(metNoPath).back().target, std::string(metNoPath) + "?lat=-33.8688&lon=151.2093");
}

// The companion names itself as the saver does: with the version its bundle carries.
TEST_F(TemperatureCommandTest, BothCommandsSendTheSaversIdentity)
{
    const auto saverVersion = Bundle(VESK_SAVER_BUNDLE).infoString("CFBundleShortVersionString");
    // Stops here when the bundle has no version, since the next statement dereferences it.
    ASSERT_TRUE(saverVersion);
    const std::string saverIdentity = "vesk-screensaver/" + *saverVersion + " (" + ServiceEndpoints::contactURL() + "; "
        + ServiceEndpoints::supportEmail() + ")";
    answerMetNo(R"("air_temperature":20)");
    server.answer("/search", {200, {}, "[]"});

    EXPECT_EQ(temperature({"59.9139,10.75"}), 0);
    // The empty result makes the command end with 1, but its request has been sent by then, and
    // only the header counts here.
    EXPECT_EQ(run(runGeocodeCommand, {"Oslo"}), 1);
    const auto received = server.received();
    // Without this count the loop below would also pass if one of the commands had sent nothing.
    ASSERT_EQ(received.size(), 2u);
    for (const auto& request : received)
        EXPECT_EQ(request.header("User-Agent"), saverIdentity) << request.target;
}

TEST_F(TemperatureCommandTest, AllowUnchangedConsultsTheUsersRequestPolicy)
{
    answerMetNo(R"("air_temperature":-1.5)");
    EXPECT_EQ(temperature({"59.9139,10.75", "--allow-unchanged"}), 0);
    EXPECT_EQ(out, "value -1.500\n");
    // The same call again is answered from what the first one stored: it prints "unchanged" and
    // the server still has one request.
    EXPECT_EQ(temperature({"59.9139,10.75", "--allow-unchanged"}), 0);
    EXPECT_EQ(out, "unchanged\n");
    EXPECT_EQ(server.received(metNoPath).size(), 1u);
    const auto keys = userSettings()->keys();
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const std::string& key) { return key.starts_with("vesk.http.exp."); }));

    // Without the option the stored state does not hold the request back, so the count rises to
    // two.
    EXPECT_EQ(temperature({"59.9139,10.75"}), 0);
    EXPECT_EQ(out, "value -1.500\n");
    EXPECT_EQ(server.received(metNoPath).size(), 2u);
}

TEST_F(TemperatureCommandTest, AFailureExitsWithOne)
{
    server.answer(metNoPath, {502, {}, "<html>Bad Gateway</html>"});
    EXPECT_EQ(temperature({"59.9139,10.75"}), 1);
    EXPECT_EQ(out, "failed\n");
}

TEST_F(TemperatureCommandTest, AReadingThatIsNoAirTemperatureFailsAndIsNotBooked)
{
    struct Row {
        const char* details;
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {R"("air_temperature": -237.70000000001, "relative_humidity": 0, "wind_speed": 0)", {"59.9139,10.75", "--feels-like"}},
        {R"("air_temperature": 1e300)", {"59.9139,10.75"}},
        {R"("air_temperature": 1e300)", {"59.9139,10.75", "--fahrenheit", "--allow-unchanged"}},
    };
    // Each row replaces the server's answer. The replies are well-formed JSON with status 200, so
    // it is the reading itself that must be refused.
    for (const auto& row : rows) {
        answerMetNo(row.details);
        EXPECT_EQ(temperature(row.arguments), 1) << testing::PrintToString(row.arguments);
        EXPECT_EQ(out, "failed\n") << testing::PrintToString(row.arguments);
    }
    // Looks for the wider prefix "vesk.http.", which includes the "vesk.http.exp." keys a
    // successful run leaves. None may exist after all three rows, the one with --allow-unchanged
    // included.
    const auto keys = userSettings()->keys();
    EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const std::string& key) { return key.starts_with("vesk.http."); }));
}

TEST_F(TemperatureCommandTest, WrongArgumentsPrintUsageAndSendNothing)
{
    // Among these are a latitude above 90, a longitude below -180, a space before the comma, a
    // second position, an unknown option and an option without a position.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"59.9"},
        {"59.9;10.7"},
        {"north,east"},
        {"59.9,10.7,3"},
        {"91,0"},
        {"0,-180.5"},
        {"59.9 ,10.7"},
        {"59.9,10.7", "1,2"},
        {"59.9,10.7", "--celsius"},
        {"--fahrenheit"},
    };
    for (const auto& arguments : rows) {
        EXPECT_EQ(temperature(arguments), 2) << testing::PrintToString(arguments);
        // rfind() with position 0 compares only the beginning, so the usage line may go on after
        // LAT,LON.
        EXPECT_EQ(err.rfind("usage: vesk temperature LAT,LON", 0), 0u) << testing::PrintToString(arguments);
        EXPECT_EQ(out, "");
    }
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace vesk
