/*
 * Drives the city field of the fake options window and checks what a typed place does to the
 * settings, the store, the status line, and the request and notification counts. Two numbers in
 * range are stored at once as coordinates, blank text clears the place, and other text becomes a
 * place search. Such a search stays open until the test answers it, so a test can look at the
 * state before the answer, choose the order of answers or make one fail. Settings a test depends
 * on are stored before the window is opened.
 */
#include "OptionsSheetHarness.h"

namespace vesk::test {
namespace {

class ManualLocationTest : public OptionsSheetHarness {
protected:
    // Runs before the test body, so the flag is already stored when openSheet() builds the view.
    void SetUp() override
    {
        // A place chosen before keeps the offer out of these tests.
        ASSERT_TRUE(store().setBool(key::locationSetupAsked, true));
    }

    // Writes a reading straight to the store; whether the key still exists later tells whether the
    // cache was discarded.
    void cacheSomething() { ASSERT_TRUE(store().setDouble(key::cachedTempRaw, 12.5)); }
};

// type() enters the text as well as filling the field, unlike setText() in the "Done" tests. The
// coordinates therefore take effect without a button.
TEST_F(ManualLocationTest, TwoNumbersAreCoordinatesWithTheTypedTextAsName)
{
    FakeOptionsWindow& window = openSheet();
    // Counted after the window is open, so that anything posted while opening it does not blur the
    // "+ 1" below.
    const std::size_t notificationsBefore = notifications();
    // The outer spaces and the newline are dropped but the inner space is kept: the name stored
    // below is "59.91, 10.75".
    window.cityField().type("  59.91, 10.75 \n");

    EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {59.91, 10.75}));
    EXPECT_EQ(store().stringForKey(key::manualLocationName), "59.91, 10.75");
    EXPECT_EQ(searchRequests(), 0u);
    EXPECT_EQ(window.statusLine().text(), "Weather for 59.91, 10.75");
    EXPECT_EQ(notifications(), notificationsBefore + 1);
}

// The name becomes the end of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants no duplicates.
struct SearchedRow {
    const char* name;
    std::string text;
};

class TextThatIsNoCoordinate : public ManualLocationTest, public testing::WithParamInterface<SearchedRow> {};

// The search is left unanswered, so the status line still holds the look-up message when it is
// compared.
TEST_P(TextThatIsNoCoordinate, GoesToTheCitySearch)
{
    FakeOptionsWindow& window = openSheet();
    window.cityField().type(GetParam().text);
    EXPECT_EQ(searchRequests(), 1u);
    EXPECT_FALSE(view->settings().manualCoordinates());
    EXPECT_EQ(window.statusLine().text(), "Looking up “" + GetParam().text + "”…");
}

// Near misses for the coordinate parser. "91, 10" has the right form but a latitude out of range,
// and "59.9x" begins with a number that a parser stopping at the first bad character would accept.
// "nan" and "inf" are numbers to the C library's strtod, so they need refusing on their own
// account.
INSTANTIATE_TEST_SUITE_P(Typed, TextThatIsNoCoordinate,
    testing::Values(SearchedRow {"latitudeBeyond90", "91, 10"}, SearchedRow {"threeNumbers", "1, 2, 3"},
        SearchedRow {"oneNumberAfterAComma", ", 5"}, SearchedRow {"trailingLetters", "59.9x, 10.7"},
        SearchedRow {"notANumber", "nan, 5"}, SearchedRow {"infinite", "59.9, inf"}, SearchedRow {"aCity", "Oslo"}),
    [](const auto& info) { return std::string(info.param.name); });

// Blank text is neither a city nor coordinates: it clears the manual place and its name, and the
// location service is started again.
TEST_F(ManualLocationTest, OnlySpacesGiveThePlaceBackToTheComputer)
{
    // Place and name are stored before the window is opened, since the status line it opens with
    // is built from them.
    setManualPlace(osloCentre);
    ASSERT_TRUE(store().setString(key::manualLocationName, "Oslo"));
    FakeOptionsWindow& window = openSheet();
    ASSERT_EQ(window.statusLine().text(), "Weather for Oslo");
    // Taken after opening, so the comparison at the end sees a start caused by clearing the field
    // and not one from building the view.
    const int startsBefore = fakes.locationServices.back()->starts;

    window.cityField().type("   ");
    EXPECT_FALSE(view->settings().manualCoordinates());
    EXPECT_EQ(store().stringForKey(key::manualLocationName), "");
    EXPECT_EQ(
        window.statusLine().text(), "Using this computer's location. If the system doesn't allow that, type your city above.");
    EXPECT_GT(fakes.locationServices.back()->starts, startsBefore);
}

// A place of nullopt means none is set: as "before" nothing is stored, as "after" the place is
// cleared.
struct MoveRow {
    const char* name;
    std::optional<Coordinate> before;
    std::optional<Coordinate> after;
    // False for a first place and for a cleared one too, where there is no distance to measure;
    // going from none to none changes nothing and keeps the cache.
    bool keepsCache;
};

class ManualPlaceMove : public ManualLocationTest, public testing::WithParamInterface<MoveRow> {};

// Calls the sheet directly instead of typing, which leaves parsing and searching out and allows
// nullopt as the new place.
TEST_P(ManualPlaceMove, DiscardsTheCacheOnlyBeyond25Kilometres)
{
    // Must come before openSheet(), so that the view starts from this place and the call below is
    // a move away from it.
    if (GetParam().before)
        setManualPlace(*GetParam().before);
    openSheet();
    // Written once the view exists, so it is the move that decides whether the reading survives.
    cacheSomething();
    view->optionsSheet()->setManualCoordinates(GetParam().after, "somewhere");
    EXPECT_EQ(store().hasObject(key::cachedTempRaw), GetParam().keepsCache);
    EXPECT_EQ(view->settings().manualCoordinates(), GetParam().after);
}

// 0.18° of latitude is 20 km, 0.27° is 30 km.
INSTANTIATE_TEST_SUITE_P(Moves, ManualPlaceMove,
    testing::Values(MoveRow {"by20km", osloCentre, Coordinate {59.91 + 0.18, 10.75}, true},
        MoveRow {"by30km", osloCentre, Coordinate {59.91 + 0.27, 10.75}, false},
        MoveRow {"firstPlace", std::nullopt, osloCentre, false}, MoveRow {"cleared", osloCentre, std::nullopt, false},
        MoveRow {"noneToNone", std::nullopt, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows a search to its end: the answer sets the coordinates, and the field's text is replaced
// by a fuller name that tells this Portland from others.
TEST_F(ManualLocationTest, AFoundCityIsStoredAndNamedInTheField)
{
    FakeOptionsWindow& window = openSheet();
    window.cityField().type("Portland");
    // Other requests, such as one for the weather, get nullopt, which answerPending() turns into a
    // transport error. The test then depends on the search answer alone.
    answerPending([](const std::string& url) -> std::optional<HttpResult> {
        if (url.starts_with(ServiceEndpoints::nominatim()))
            return ManualHttpClient::answer(200,
                R"([{"lat":"45.52","lon":"-122.67","name":"Portland",)"
                R"("display_name":"Portland, Multnomah County, Oregon, United States"}])");
        return std::nullopt;
    });
    EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {45.52, -122.67}));
    // Put together from the answer's name and its longer display name: "Portland" and "Oregon"
    // stay, while the county and the country are left out.
    EXPECT_EQ(window.cityField().text(), "Portland, Oregon");
    EXPECT_EQ(window.statusLine().text(), "Weather for Portland, Oregon");
    EXPECT_FALSE(view->optionsSheet()->hasSearchInFlight());
}

TEST_F(ManualLocationTest, ACityNotFoundChangesOnlyTheStatusLine)
{
    setManualPlace(osloCentre);
    ASSERT_TRUE(store().setString(key::manualLocationName, "Oslo"));
    FakeOptionsWindow& window = openSheet();
    window.cityField().type("Atlantis");
    // Shows that the search is open before the answer, which gives the EXPECT_FALSE at the end its
    // meaning.
    EXPECT_TRUE(view->optionsSheet()->hasSearchInFlight());
    const std::size_t notificationsBefore = notifications();
    answerPending([](const std::string& url) -> std::optional<HttpResult> {
        // An empty list with status 200 is a search that worked and found nothing, which is a
        // different case from a failed request.
        if (url.starts_with(ServiceEndpoints::nominatim()))
            return ManualHttpClient::answer(200, "[]");
        return std::nullopt;
    });
    EXPECT_EQ(window.statusLine().text(), "Couldn't find “Atlantis” — try a nearby city");
    // The earlier place, its name and the notification count must all survive a failed look-up, so
    // a typing mistake does not cost the user a working place.
    EXPECT_EQ(view->settings().manualCoordinates(), osloCentre);
    EXPECT_EQ(store().stringForKey(key::manualLocationName), "Oslo");
    EXPECT_EQ(notifications(), notificationsBefore);
    EXPECT_FALSE(view->optionsSheet()->hasSearchInFlight());
}

// Telling an offline user that a real city does not exist would be wrong.
TEST_F(ManualLocationTest, AnUnreachableSearchSaysSoInsteadOfNotFound)
{
    FakeOptionsWindow& window = openSheet();
    window.cityField().type("Berlin");
    // The request fails before any HTTP status arrives, so the message must speak of the
    // connection and not of the city.
    answerPending([](const std::string& url) -> std::optional<HttpResult> {
        if (url.starts_with(ServiceEndpoints::nominatim()))
            return ManualHttpClient::transportError();
        return std::nullopt;
    });
    EXPECT_EQ(window.statusLine().text(), "Couldn't reach the place search — check your connection");
    EXPECT_FALSE(view->settings().manualCoordinates());
    EXPECT_FALSE(view->optionsSheet()->hasSearchInFlight());
}

// The city typed last is the one meant, whichever answer comes first.
TEST_F(ManualLocationTest, OnlyTheNewestSearchsAnswerIsApplied)
{
    FakeOptionsWindow& window = openSheet();
    window.cityField().type("Portland");
    // Entered while the search for Portland is still unanswered, which leaves two searches open at
    // once.
    window.cityField().type("Oslo");
    // The pending requests are the newest ones, in the order they were sent.
    const auto all = fakes.http.requests();
    // With 5 requests sent and 2 still open, the open ones start at index 3.
    const std::size_t firstPending = all.size() - fakes.http.pendingCount();
    // Gives the position among the open requests, which is what answerPendingAt() takes, not the
    // position in the whole list.
    const auto pendingSearchFor = [&](const std::string& city) {
        for (std::size_t i = firstPending; i < all.size(); ++i) {
            if (all[i].url.find("q=" + city) != std::string::npos)
                return i - firstPending;
        }
        // Marks the test as failed but lets it run on; index 0 merely gives the lambda something
        // to return.
        ADD_FAILURE() << "no search for " << city;
        return std::size_t {0};
    };
    const std::size_t portland = pendingSearchFor("Portland");
    const std::size_t oslo = pendingSearchFor("Oslo");
    // Answering Oslo first takes out an entry behind Portland's, so Portland's index still holds
    // for the second answer.
    ASSERT_LT(portland, oslo);

    fakes.http.answerPendingAt(oslo, ManualHttpClient::answer(200, R"([{"lat":"59.91","lon":"10.75","name":"Oslo"}])"));
    mainQueue.runDue();
    // The older search is answered last. If answers were applied as they arrive, this one would
    // overwrite Oslo.
    fakes.http.answerPendingAt(portland, ManualHttpClient::answer(200, R"([{"lat":"45.52","lon":"-122.67","name":"Portland"}])"));
    mainQueue.runDue();

    EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {59.91, 10.75}));
    EXPECT_EQ(window.cityField().text(), "Oslo");
    EXPECT_FALSE(view->optionsSheet()->hasSearchInFlight());
}

// On Linux "Done" is how the window is left: what was typed but not entered is not lost, while
// Escape leaves the place as it was.
TEST_F(ManualLocationTest, DoneTakesACityTypedButNotEnteredAndEscapeDiscardsIt)
{
    const auto portland = [](const std::string& url) -> std::optional<HttpResult> {
        if (url.starts_with(ServiceEndpoints::nominatim()))
            return ManualHttpClient::answer(200, R"([{"lat":"45.52","lon":"-122.67","name":"Portland"}])");
        return std::nullopt;
    };
    {
        // A separate scope for each window: the reference is not used once its window has ended,
        // and the next openSheet() goes on with the same view and settings.
        FakeOptionsWindow& window = openSheet();
        window.cityField().setText("Portland");
        window.escape();

        // Answers whatever is open, so a search wrongly started by Escape would set the place and
        // be noticed.
        answerPending(portland);
        EXPECT_FALSE(view->settings().manualCoordinates());
    }
    {
        FakeOptionsWindow& window = openSheet();
        window.cityField().setText("59.91, 10.75");
        // Coordinates need no answer, so the place is set as soon as the click returns.
        window.done->click();

        EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {59.91, 10.75}));
    }
    {
        FakeOptionsWindow& window = openSheet();
        window.cityField().setText("Portland");
        window.done->click();

        // The search outlives the window that started it: its answer arrives after "Done" and is
        // still stored.
        EXPECT_TRUE(view->optionsSheet()->hasSearchInFlight());
        answerPending(portland);
        EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {45.52, -122.67}));
        EXPECT_EQ(store().stringForKey(key::manualLocationName), "Portland");
    }
}

// A field that still shows the stored place, or the city already entered, starts no search.
TEST_F(ManualLocationTest, DoneSearchesNothingForAFieldAsItWasShownOrEntered)
{
    FakeOptionsWindow& window = openSheet();
    window.cityField().type("Portland");
    // Taken after type() has sent its search. All requests are counted, so "Done" may not send one
    // of any other kind either.
    const std::size_t requests = fakes.http.requests().size();

    window.done->click();

    EXPECT_EQ(fakes.http.requests().size(), requests);
}

TEST_F(ManualLocationTest, TheSetButtonAppliesTheFieldToo)
{
    FakeOptionsWindow& window = openSheet();
    window.cityField().setText("10, 20");
    // The row's first button is "Set". The text is a coordinate pair, so the result can be checked
    // without answering a search.
    window.row("Your city:").buttons.front()->click();
    EXPECT_EQ(view->settings().manualCoordinates(), (Coordinate {10, 20}));
}

}  // namespace
}  // namespace vesk::test
