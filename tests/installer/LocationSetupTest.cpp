/*
 * Runs the weather place setup end to end: a real curl client talks to a local HTTPS server,
 * settings go to a SQLite suite in a sandbox, and alerts are answered from a script. A test first
 * stages server answers and button presses, then calls the setup, and last checks the alerts
 * shown, the requests received and the settings left behind. The staging has to come first because
 * the setup calls block until they have their result. Two tables of cases cover how answers of the
 * search and of the IP lookup are read, and one test swaps in a manual client to inspect the
 * request itself.
 */
#include "ScriptedAlerts.h"

#include "installer/LocationSetup.h"
#include "platform/settings/MemorySettingsSuite.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/settings/SettingsKeys.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"
#include "support/ManualHttpClient.h"

#include <gtest/gtest.h>

#include <thread>

namespace vesk {
namespace {

using Answer = test::HttpsTestServer::Answer;

// The place setup against a local HTTPS server standing for both services.
class LocationSetupTest : public ::testing::Test {
protected:
    // The IP endpoint is the server's bare base URL, so the lookup arrives at "/". The path is
    // matched without the query: the real target is "/?fields=...".
    void answerIpLookup(std::string body) { server.answer("/", Answer {.status = 200, .headers = {}, .body = std::move(body)}); }
    void answerSearch(std::string body)
    {
        server.answer("/search", Answer {.status = 200, .headers = {}, .body = std::move(body)});
    }

    // Fills the weather cache so that expectPlaceStored can show that storing a place empties it;
    // without these values its check for absent keys would pass even if nothing were removed. A
    // failed ASSERT leaves only this helper, and the test goes on.
    void cacheSomeWeather()
    {
        for (const char* key : weatherCacheKeys)
            ASSERT_TRUE(prefs.setDouble(key, 1));
    }

    // Storing a place means five things together: both coordinates, the name, the mark that the
    // setup has asked, and the removal of weather cached for the former place. The coordinates are
    // compared exactly, so they must come back from the settings unrounded.
    void expectPlaceStored(double latitude, double longitude, const std::string& name)
    {
        EXPECT_EQ(prefs.doubleForKey(key::manualLatitude), latitude);
        EXPECT_EQ(prefs.doubleForKey(key::manualLongitude), longitude);
        EXPECT_EQ(prefs.stringForKey(key::manualLocationName), name);
        EXPECT_TRUE(prefs.boolForKey(key::locationSetupAsked));
        for (const char* key : weatherCacheKeys)
            EXPECT_FALSE(prefs.hasObject(key)) << key;
    }

    // The order of the members matters. The server comes first because the environment variables
    // need its certificate and URL, and they are set before the client and the setup are built.
    // Destruction runs backwards, so the setup goes before the settings, client and alerts it was
    // given.
    test::HttpsTestServer server;
    test::ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    test::ScopedEnvironment ipEndpoint {"VESK_IP_LOCATION_URL", server.baseURL()};
    test::ScopedEnvironment searchEndpoint {"VESK_NOMINATIM_URL", server.baseURL()};
    CurlHttpClient http;
    test::SettingsSandbox sandbox;
    std::unique_ptr<SqliteSettingsSuite> suite = SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"));
    SettingsSuite& prefs = *suite;
    test::ScriptedAlerts alerts;
    LocationSetup setup {prefs, http, alerts};
};

TEST_F(LocationSetupTest, WithTheIpFallbackOnNothingIsAsked)
{
    // The setting alone ends the setup: no lookup is sent and no alert appears, and nullopt tells
    // the caller that no place was chosen.
    ASSERT_TRUE(prefs.setBool(key::useIpLocationFallback, true));

    EXPECT_EQ(setup.runLocationSetup(), std::nullopt);

    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_TRUE(server.received().empty());
}

TEST_F(LocationSetupTest, AStoredPlaceIsReturnedWithoutAQuestion)
{
    // Only a latitude and a name are stored, so this also shows that a stored place is recognised
    // without a longitude.
    ASSERT_TRUE(prefs.setDouble(key::manualLatitude, 45.5));
    ASSERT_TRUE(prefs.setString(key::manualLocationName, "Portland, Oregon"));

    EXPECT_EQ(setup.runLocationSetup(), "Portland, Oregon");

    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_TRUE(server.received().empty());
}

TEST_F(LocationSetupTest, TheOfferedPlaceIsStoredWhenAccepted)
{
    answerIpLookup(R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo", "region": "Oslo County"})");
    cacheSomeWeather();
    // Button 0 is "Use Oslo". The short texts name the city alone, while the explanation, the
    // stored name and the returned name join city and region.
    alerts.answer(0);

    EXPECT_EQ(setup.runLocationSetup(), "Oslo, Oslo County");

    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, "Show weather for Oslo?");
    EXPECT_EQ(alerts.shown[0].informativeText,
        "Your internet connection looks like it's near Oslo, Oslo County. vesk will use that for the temperature "
        "\u2014 you can change it anytime in vesk's settings.");
    EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string> {"Use Oslo", "Pick a different city"}));
    expectPlaceStored(59.91, 10.75, "Oslo, Oslo County");
    const auto received = server.received();
    // One request in all: the accepted place takes its coordinates from the lookup and is not
    // searched for again.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/?fields=latitude,longitude,city,region");
    EXPECT_EQ(received[0].header("User-Agent"), LocationSetup::installerUserAgent());
}

// A suite in memory is what a program gets when no settings file opens: nothing it keeps
// reaches the saver, so neither the offer nor a typed place counts as chosen.
TEST_F(LocationSetupTest, APlaceThatIsNotStoredIsNotReportedAsChosen)
{
    MemorySettingsSuite inMemoryOnly;
    LocationSetup unstored {inMemoryOnly, http, alerts};
    answerIpLookup(R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo"})");
    // The first answer accepts the offer, the second types coordinates, which need no search. That
    // the script is used up shows that both alerts appeared, so the two refusals come from the
    // storing and not from a question that was never asked.
    alerts.answer(0).answer(0, "59.91, 10.75");

    EXPECT_EQ(unstored.runLocationSetup(), std::nullopt);
    EXPECT_FALSE(unstored.askForCity(""));

    EXPECT_TRUE(alerts.scriptUsedUp());
}

TEST_F(LocationSetupTest, DecliningTheOfferAsksForACityWithTheOfferedOneTypedIn)
{
    answerIpLookup(R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo"})");
    // The first 1 is "Pick a different city", the second is "Skip" in the question that follows.
    alerts.answer(1).answer(1);

    EXPECT_EQ(setup.runLocationSetup(), std::nullopt);

    ASSERT_EQ(alerts.shown.size(), 2u);
    const auto& question = alerts.shown[1];
    EXPECT_EQ(question.message, "Which city's weather should vesk show?");
    EXPECT_EQ(question.informativeText,
        "Type a city \u2014 \u201CPortland, Maine\u201D or \u201COslo\u201D. You can change it later in vesk's settings.");
    EXPECT_EQ(question.buttons, (std::vector<std::string> {"Use this city", "Skip"}));
    ASSERT_TRUE(question.textField);
    EXPECT_EQ(question.textField->text, "Oslo");
    EXPECT_EQ(question.textField->placeholder, "City name");
    EXPECT_EQ(question.textField->width, 260);
    EXPECT_EQ(question.textField->height, 24);
    // Skipping stores nothing, not even the mark that the setup has asked.
    EXPECT_FALSE(prefs.hasObject(key::manualLatitude));
    EXPECT_FALSE(prefs.hasObject(key::locationSetupAsked));
}

TEST_F(LocationSetupTest, WithoutAnApproximatePlaceTheQuestionStartsEmpty)
{
    // A status of 503 counts as no place, so the offer is left out and the city question is the
    // first and only alert.
    server.answer("/", Answer {.status = 503, .headers = {}, .body = "busy"});
    alerts.answer(1);

    EXPECT_EQ(setup.runLocationSetup(), std::nullopt);

    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].textField->text, "");
}

TEST_F(LocationSetupTest, TypedCoordinatesAreStoredWithoutARequest)
{
    cacheSomeWeather();
    // The text is trimmed at both ends before it is used, and the trimmed text itself becomes the
    // place's name; it is not rebuilt from the parsed numbers.
    alerts.answer(0, "  59.91, 10.75\n");

    EXPECT_TRUE(setup.askForCity(""));

    EXPECT_TRUE(server.received().empty());
    expectPlaceStored(59.91, 10.75, "59.91, 10.75");
}

TEST_F(LocationSetupTest, AFoundCityIsStoredAndItsNameReturned)
{
    // The IP lookup has no scripted answer here, so the one scripted alert is the city question.
    // The region in the name is the second to last part of the address: "Portland, Multnomah
    // County, Oregon, United States" gives "Oregon".
    answerSearch(R"([{"lat": "45.52", "lon": "-122.67", "name": "Portland",
        "display_name": "Portland, Multnomah County, Oregon, United States"}])");
    alerts.answer(0, "Portland");

    EXPECT_EQ(setup.runLocationSetup(), "Portland, Oregon");

    expectPlaceStored(45.52, -122.67, "Portland, Oregon");
}

TEST_F(LocationSetupTest, TryAgainBringsTheTrimmedTextBack)
{
    answerSearch("[]");
    // Three alerts in a row: the question with a typed city, the notice with "Try again" (0), and
    // the question again with "Skip" (1). The trimmed text is both quoted in the notice and put
    // back into the field, and the second round ends without another search.
    alerts.answer(0, "  Atlantis \t").answer(0).answer(1);

    EXPECT_FALSE(setup.askForCity(""));

    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[1].message, "Couldn't find \u201CAtlantis\u201D");
    EXPECT_EQ(alerts.shown[1].informativeText, "Try a nearby larger city, or add the state or country.");
    EXPECT_EQ(alerts.shown[1].buttons, (std::vector<std::string> {"Try again", "Skip"}));
    EXPECT_EQ(alerts.shown[2].textField->text, "Atlantis");
    EXPECT_FALSE(prefs.hasObject(key::manualLatitude));
    EXPECT_EQ(server.received("/search").size(), 1u);
}

TEST_F(LocationSetupTest, AnEmptyAnswerSkips)
{
    // Text that is only white space trims to nothing and counts as a skip, even with "Use this
    // city" pressed. The suggested "Oslo" is not taken in its place, and no notice about an
    // unknown city follows.
    alerts.answer(0, " \n ");

    EXPECT_FALSE(setup.askForCity("Oslo"));

    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(LocationSetupTest, TheSearchSendsTheTypedTextPercentEncodedWithTheInstallerIdentity)
{
    answerSearch("[]");

    // The encoding works on UTF-8 bytes: "ã" is the two bytes C3 A3 and becomes "%C3%A3", and a
    // space becomes "%20", not "+".
    EXPECT_EQ(setup.geocode("São Paulo"), std::nullopt);

    const auto received = server.received("/search");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");
    EXPECT_EQ(received[0].header("User-Agent"),
        "vesk-screensaver installer (" VESK_CONTACT_URL_FOR_TESTS "; " VESK_SUPPORT_EMAIL_FOR_TESTS ")");
}

TEST_F(LocationSetupTest, AServiceThatNeverAnswersGivesNothing)
{
    // The status and body would be acceptable, so nullopt can only come from the time limit. The
    // limit of 0.2 seconds is passed in to keep the test short; the setup's own lookups wait eight
    // seconds.
    server.answer("/",
        Answer {
            .status = 200, .headers = {}, .body = "{}", .repeat = 1, .behaviour = test::HttpsTestServer::Behaviour::NeverAnswer});

    EXPECT_EQ(setup.fetchJSON(server.baseURL() + "/", 0.2), std::nullopt);
}

TEST(LocationSetupRequestTest, RequestsUseTheDefaultCachePolicyAndAnEightSecondTimeOut)
{
    MemorySettingsSuite prefs;
    test::ManualHttpClient client;
    test::ScriptedAlerts alerts;
    LocationSetup setup(prefs, client, alerts);
    // approximatePlace blocks its caller until the answer is there, so the answer has to come from
    // a second thread, which waits until the request is pending. The jthread joins by itself when
    // the test ends, before the client it refers to is destroyed.
    std::jthread service([&client] {
        while (client.pendingCount() == 0)
            std::this_thread::yield();
        client.answerNext(test::ManualHttpClient::answer(200, R"({"latitude": 1, "longitude": 2, "city": "C"})"));
    });

    EXPECT_TRUE(setup.approximatePlace());

    const auto request = client.requests().at(0);
    EXPECT_EQ(request.timeoutSeconds, 8);
    EXPECT_EQ(request.cachePolicy, HttpRequest::CachePolicy::UseProtocolCachePolicy);
    // The whole header map is compared, so an additional header would fail the test as well.
    EXPECT_EQ(request.headers, (HttpHeaders {{"User-Agent", LocationSetup::installerUserAgent()}}));
}

// One typed text with the search's answer and the place it should give. A null answer leaves the
// search unscripted; a nullopt in expected means that no place is found.
struct GeocodeCase {
    const char* name;
    const char* typed;
    const char* answer;
    std::optional<GeocodeResult> expected;
};

// Adds a parameter to the fixture above, so that each case gets its own server, settings and
// setup.
class GeocodeTest : public LocationSetupTest, public ::testing::WithParamInterface<GeocodeCase> {};

TEST_P(GeocodeTest, ResolvesTypedText)
{
    // In the coordinate cases nothing is scripted, so a result shows that the typed text was
    // enough; in "NoAnswer" the same silence has to give nullopt.
    if (GetParam().answer)
        answerSearch(GetParam().answer);

    const auto place = setup.geocode(GetParam().typed);

    // Stops the test on a mismatch, so inside the branch below expected holds a value whenever
    // place does.
    ASSERT_EQ(place.has_value(), GetParam().expected.has_value());
    if (place) {
        EXPECT_EQ(place->latitude, GetParam().expected->latitude);
        EXPECT_EQ(place->longitude, GetParam().expected->longitude);
        EXPECT_EQ(place->displayName, GetParam().expected->displayName);
    }
}

// A hit's label is its name, or the typed text when the name is absent or no text, plus the second
// to last part of display_name: "paris" gives "Paris, France métropolitaine". A part equal to the
// name adds nothing, as with "Monaco, Monaco, Monaco". Typed coordinates must be in range: "91,
// 10" is searched as text. The lat and lon of a hit must be texts that are numbers to their last
// character, so "59.91 " fails. Later hits may lack coordinates, but an element that is no object
// spoils the whole answer.
INSTANTIATE_TEST_SUITE_P(Answers, GeocodeTest,
    ::testing::Values(GeocodeCase {"Coordinates", "59.91,10.75", nullptr, GeocodeResult {59.91, 10.75, "59.91,10.75"}},
        GeocodeCase {"SignedCoordinatesWithSpaces", "-33.9 ,\t+151.2", nullptr, GeocodeResult {-33.9, 151.2, "-33.9 ,\t+151.2"}},
        GeocodeCase {"NameEqualsSecondToLastPart", "Monaco",
            R"([{"lat": "43.73", "lon": "7.42", "name": "Monaco", "display_name": "Monaco, Monaco, Monaco"}])",
            GeocodeResult {43.73, 7.42, "Monaco"}},
        GeocodeCase {"NameAndRegion", "paris",
            R"([{"lat": "48.85", "lon": "2.35", "name": "Paris", "display_name": "Paris, Île-de-France, France métropolitaine, France"}])",
            GeocodeResult {48.85, 2.35, "Paris, France métropolitaine"}},
        GeocodeCase {"WithoutNameTheTypedText", "springfield",
            R"([{"lat": "39.8", "lon": "-89.64", "display_name": "Springfield, Sangamon County, Illinois, United States"}])",
            GeocodeResult {39.8, -89.64, "springfield, Illinois"}},
        GeocodeCase {"ShortAddressKeepsTheName", "oslo",
            R"([{"lat": "59.91", "lon": "10.75", "name": "Oslo", "display_name": "Oslo, Norway"}])",
            GeocodeResult {59.91, 10.75, "Oslo"}},
        GeocodeCase {"OnlyTheFirstHitIsRead", "oslo",
            R"([{"lat": "59.91", "lon": "10.75", "name": "Oslo"}, {"name": "no coordinates"}])",
            GeocodeResult {59.91, 10.75, "Oslo"}},
        GeocodeCase {"NameThatIsNoTextGivesTheTypedText", "oslo",
            R"([{"lat": "59.91", "lon": "10.75", "name": 7, "display_name": "Oslo, Østlandet, Norway"}])",
            GeocodeResult {59.91, 10.75, "oslo, Østlandet"}},
        GeocodeCase {"LatitudeOutOfRangeIsSearched", "91, 10", "[]", std::nullopt},
        GeocodeCase {"NoHit", "Atlantis", "[]", std::nullopt}, GeocodeCase {"NoAnswer", "Atlantis", nullptr, std::nullopt},
        GeocodeCase {"NumbersInsteadOfTexts", "Oslo", R"([{"lat": 59.91, "lon": 10.75}])", std::nullopt},
        GeocodeCase {"SpaceAfterTheNumber", "Oslo", R"([{"lat": "59.91 ", "lon": "10.75"}])", std::nullopt},
        GeocodeCase {"ElementThatIsNoObject", "Oslo", R"([{"lat": "59.91", "lon": "10.75"}, 3])", std::nullopt},
        GeocodeCase {"NotJSON", "Oslo", "<html>busy</html>", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One body of the IP lookup and the place read from it. The answer must not be null here, because
// it is turned into a std::string without a check.
struct ApproximatePlaceCase {
    const char* name;
    const char* answer;
    std::optional<ApproximatePlace> expected;
};

class ApproximatePlaceTest : public LocationSetupTest, public ::testing::WithParamInterface<ApproximatePlaceCase> {};

// Calls approximatePlace directly, so no alert is involved and nothing is stored.
TEST_P(ApproximatePlaceTest, ReadsTheIpLocationAnswer)
{
    answerIpLookup(GetParam().answer);

    const auto place = setup.approximatePlace();

    // The values can only be compared when both sides agree on whether there is a place.
    ASSERT_EQ(place.has_value(), GetParam().expected.has_value());
    if (place) {
        EXPECT_EQ(place->latitude, GetParam().expected->latitude);
        EXPECT_EQ(place->longitude, GetParam().expected->longitude);
        EXPECT_EQ(place->city, GetParam().expected->city);
        EXPECT_EQ(place->region, GetParam().expected->region);
    }
}

// Coordinates must be JSON numbers here, unlike the texts in a search answer. The ends of the
// range belong to it: 90 and -180 pass, 181 does not. A city that is not empty is required, while
// a region that is absent or no text, such as 7, just becomes empty. The top level has to be an
// object, so the same place wrapped in an array is refused.
INSTANTIATE_TEST_SUITE_P(Answers, ApproximatePlaceTest,
    ::testing::Values(ApproximatePlaceCase {"CityAndRegion",
                          R"({"latitude": 45.5, "longitude": -122.7, "city": "Portland", "region": "Oregon"})",
                          ApproximatePlace {45.5, -122.7, "Portland", "Oregon"}},
        ApproximatePlaceCase {"NoRegion", R"({"latitude": 45.5, "longitude": -122.7, "city": "Portland"})",
            ApproximatePlace {45.5, -122.7, "Portland", ""}},
        ApproximatePlaceCase {"EdgesOfTheRange", R"({"latitude": 90, "longitude": -180, "city": "Pole", "region": 7})",
            ApproximatePlace {90, -180, "Pole", ""}},
        ApproximatePlaceCase {"EmptyCity", R"({"latitude": 45.5, "longitude": -122.7, "city": ""})", std::nullopt},
        ApproximatePlaceCase {"LatitudeAsText", R"({"latitude": "45.5", "longitude": -122.7, "city": "Portland"})", std::nullopt},
        ApproximatePlaceCase {"ErrorAnswer", R"({"success": false, "message": "reserved range"})", std::nullopt},
        ApproximatePlaceCase {"OutOfRange", R"({"latitude": 45.5, "longitude": 181, "city": "Portland"})", std::nullopt},
        ApproximatePlaceCase {"Array", R"([{"latitude": 45.5, "longitude": -122.7, "city": "Portland"}])", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
