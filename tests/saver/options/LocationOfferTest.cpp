/*
 * Checks when the options window offers the approximate place found through the internet
 * connection, and what the reply to that offer stores. The usual course is to open the sheet,
 * answer the pending HTTP requests by hand and advance a fake clock past the 0.7 s delay. The
 * offer depends on the window's state when the delay ends, not just on the answer, so an edit, a
 * hidden window or a closed one in between prevents it. The locationSetupAsked setting records
 * that the offer was shown.
 */
#include "OptionsSheetHarness.h"

namespace vesk::test {
namespace {

class LocationOfferTest : public OptionsSheetHarness {
protected:
    // Counts requests to the IP service whoever sent them, so a test about the window alone has to
    // compare the counts before and after opening it.
    [[nodiscard]] std::size_t offerRequests() const { return requestsTo(ServiceEndpoints::ipLocation()); }

    // The window as the host shows it, with the approximate place answered.
    FakeOptionsWindow& openShownSheetWithPlace(const std::string& ipAnswer)
    {
        FakeOptionsWindow& window = openSheet();
        // Has to be set before the delay runs out, because a hidden window drops the offer.
        window.visible = true;
        answerPending([&](const std::string& url) -> std::optional<HttpResult> {
            // Matched by prefix, so a query after the endpoint does not matter. Requests to other
            // services are given no answer.
            if (url.starts_with(ServiceEndpoints::ipLocation()))
                return ManualHttpClient::answer(200, ipAnswer);
            return std::nullopt;
        });
        return window;
    }

    const std::string osloWithRegion
        = R"({"success":true,"latitude":59.9,"longitude":10.7,"city":"Oslo","region":"Oslo County"})";
};

struct NoOfferRow {
    const char* name;
    std::function<void(SettingsSuite&, FakeOptionsWindowFactory&)> arrange;
};

struct NoOfferCase : LocationOfferTest, testing::WithParamInterface<NoOfferRow> {};

TEST_P(NoOfferCase, MakesNoApproximatePlaceRequest)
{
    // Runs before the view and the window exist, so both start out with the arranged settings.
    GetParam().arrange(store(), windows);
    makeView();
    // The view's own location manager may ask the IP service; the window must not.
    const std::size_t before = offerRequests();
    openSheet();
    EXPECT_EQ(offerRequests(), before);
}

// Each row sets up one reason, and that reason alone must keep the window from asking. A manual
// place takes both coordinates. The last row leaves the settings alone and changes the window
// factory instead.
INSTANTIATE_TEST_SUITE_P(Settings, NoOfferCase,
    testing::Values(
        NoOfferRow {"alreadyAsked", [](auto& store, auto&) { ASSERT_TRUE(store.setBool(key::locationSetupAsked, true)); }},
        NoOfferRow {"manualPlace",
            [](auto& store, auto&) {
                ASSERT_TRUE(store.setDouble(key::manualLatitude, 59.91));
                ASSERT_TRUE(store.setDouble(key::manualLongitude, 10.75));
            }},
        NoOfferRow {"ipFallbackOn", [](auto& store, auto&) { ASSERT_TRUE(store.setBool(key::useIpLocationFallback, true)); }},
        NoOfferRow {"onlyPictured", [](auto&, auto& windows) { windows.offersSetup = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocationOfferTest, ThePlaceIsOfferedOnTheWindowSevenTenthsOfASecondAfterTheAnswer)
{
    FakeOptionsWindow& window = openShownSheetWithPlace(osloWithRegion);
    // 0.69 s and then 0.71 s in total enclose the delay of 0.7 s from both sides.
    advance(0.69);
    EXPECT_TRUE(window.alerts.empty());
    advance(0.02);
    ASSERT_EQ(window.alerts.size(), 1u);
    // Already set while the alert is still open: showing the offer counts as having asked,
    // whichever button is chosen later.
    EXPECT_TRUE(store().boolForKey(key::locationSetupAsked));
}

struct RegionRow {
    const char* name;
    std::string answer;
    std::string message;
    std::string informative;
    std::string firstButton;
    std::string storedName;
};

class OfferTexts : public LocationOfferTest, public testing::WithParamInterface<RegionRow> {};

TEST_P(OfferTexts, NameTheCityAloneInTheQuestionAndTheRegionInTheText)
{
    FakeOptionsWindow& window = openShownSheetWithPlace(GetParam().answer);
    advance(0.71);
    ASSERT_EQ(window.alerts.size(), 1u);
    const Alert& alert = window.alerts.front().alert;
    EXPECT_EQ(alert.message, GetParam().message);
    EXPECT_EQ(alert.informativeText, GetParam().informative);
    EXPECT_EQ(alert.buttons, (std::vector<std::string> {GetParam().firstButton, "Type a different city"}));

    // The completion takes the index of the pressed button in the order of the alert's buttons: 0
    // accepts the place, 1 is "Type a different city".
    window.alerts.front().completion(0);
    EXPECT_EQ(store().stringForKey(key::manualLocationName), GetParam().storedName);
    EXPECT_EQ(window.cityField().text(), GetParam().storedName);
    EXPECT_EQ(window.statusLine().text(), "Weather for " + GetParam().storedName);
    // The coordinates come straight from the IP answer; no city search is answered in this test.
    EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {59.9, 10.7}));
}

// The question and the button name the city alone in both rows. An empty region counts as none, so
// the stored name is "Oslo" without a trailing comma.
INSTANTIATE_TEST_SUITE_P(Region, OfferTexts,
    testing::Values(
        RegionRow {"withRegion", R"({"success":true,"latitude":59.9,"longitude":10.7,"city":"Oslo","region":"Oslo County"})",
            "Show weather for Oslo?",
            "Your internet connection looks like it's near Oslo, Oslo County. vesk can use that for the "
            "temperature — change it anytime by typing a city.",
            "Use Oslo", "Oslo, Oslo County"},
        RegionRow {"withoutRegion", R"({"success":true,"latitude":59.9,"longitude":10.7,"city":"Oslo","region":""})",
            "Show weather for Oslo?",
            "Your internet connection looks like it's near Oslo. vesk can use that for the temperature — change it "
            "anytime by typing a city.",
            "Use Oslo", "Oslo"}),
    [](const auto& info) { return std::string(info.param.name); });

// An alert over a field being typed into would take the keystrokes: Return would pick the
// offered place. The offer waits for another opening.
TEST_F(LocationOfferTest, NoOfferOnceTheCityFieldWasEdited)
{
    // Covers unfinished text as well as complete coordinates; either edit must hold the offer back
    // and leave the setup unasked.
    for (const bool entered : {false, true}) {
        FakeOptionsWindow& window = openShownSheetWithPlace(osloWithRegion);
        if (entered)
            window.cityField().type("59.91, 10.75");
        else
            window.cityField().setText("Portl");

        advance(0.71);

        EXPECT_TRUE(window.alerts.empty()) << entered;
        EXPECT_FALSE(store().boolForKey(key::locationSetupAsked)) << entered;
        // Typed coordinates become a manual place, which suppresses the offer by itself. Left in
        // the store, they would make a later opening pass or fail for the wrong reason.
        ASSERT_TRUE(store().remove(key::manualLatitude));
        ASSERT_TRUE(store().remove(key::manualLongitude));
        // Closes the window and runs the work queued by that, so the next round starts with a
        // fresh opening.
        window.escape();
        mainQueue.runDue();
    }

    // The counterpart to the loop: with the field untouched the same steps do show the alert, so
    // it was the edits that held it back.
    FakeOptionsWindow& untouched = openShownSheetWithPlace(osloWithRegion);
    advance(0.71);
    EXPECT_EQ(untouched.alerts.size(), 1u);
}

TEST_F(LocationOfferTest, TypeADifferentCityFocusesTheFieldAndStoresNoPlace)
{
    FakeOptionsWindow& window = openShownSheetWithPlace(osloWithRegion);
    advance(0.71);
    ASSERT_EQ(window.alerts.size(), 1u);
    window.alerts.front().completion(1);
    EXPECT_EQ(window.cityField().focusRequests, 1);
    EXPECT_FALSE(view->settings().manualCoordinates());
}

TEST_F(LocationOfferTest, NoPlaceFocusesTheFieldAndAsksAgainNextTime)
{
    FakeOptionsWindow& window = openSheet();
    window.visible = true;
    // No request gets an answer, so no place is known when the delay ends, and the city field
    // takes the focus instead of an alert.
    answerPending([](const std::string&) { return std::optional<HttpResult>(); });
    advance(0.71);
    EXPECT_TRUE(window.alerts.empty());
    EXPECT_EQ(window.cityField().focusRequests, 1);
    // The setting is absent, not merely false, so the next opening is free to ask again.
    EXPECT_FALSE(store().hasObject(key::locationSetupAsked));
}

TEST_F(LocationOfferTest, AHiddenWindowDropsTheOffer)
{
    FakeOptionsWindow& window = openShownSheetWithPlace(osloWithRegion);
    advance(0.4);
    // Hidden after the answer but 0.3 s before the offer is due, so visibility has to be looked at
    // when the delay ends.
    window.visible = false;
    advance(0.31);
    EXPECT_TRUE(window.alerts.empty());
    EXPECT_FALSE(store().hasObject(key::locationSetupAsked));
}

TEST_F(LocationOfferTest, AClosedWindowDropsTheOffer)
{
    FakeOptionsWindow& window = openShownSheetWithPlace(osloWithRegion);
    // Closes the window before any of the delay has passed. The setup must then stay unasked, as
    // no offer was seen.
    window.done->click();
    advance(0.71);
    EXPECT_FALSE(store().hasObject(key::locationSetupAsked));
}

}  // namespace
}  // namespace vesk::test
