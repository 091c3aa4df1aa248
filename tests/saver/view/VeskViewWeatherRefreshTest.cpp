/*
 * Checks when a view asks for the weather, for which place, and what it does with the answer, a
 * refusal or a failure. Making a view with a known place sends the first request, which waits in
 * the fake HTTP client until the test answers it, oldest first. A value then goes to the cache in
 * the store and, if it is of the kind now chosen, to the view's weather state and digits. Frames
 * drive the repeats: 30 s after a failed attempt, 600 s after a request that was answered. The
 * last tests cover the hint shown when there is no weather.
 */
#include "SaverViewHarness.h"

#include "saver/settings/Temperature.h"

namespace vesk {
namespace {

using WeatherRefreshTest = test::SaverViewHarness;

// Degrees of latitude for a distance to the north.
constexpr double kilometresNorth(double km)
{
    // A degree of latitude is about 111 km, so 20 km is about 0.18 degrees and 30 km about 0.27.
    // This holds only along a meridian.
    return km / 111;
}

TEST_F(WeatherRefreshTest, WithoutAnyPlaceItLocatesAndSendsNothing)
{
    makeView();
    // Making the view may already have started the location service, so only starts after this
    // point count.
    const int startsBefore = locationService().starts;
    view->fetchWeather();

    EXPECT_EQ(requestCount(), 0u);
    EXPECT_EQ(locationService().starts, startsBefore + 1);
    // Nothing was attempted, so the frame loop has nothing to retry.
    runFramesUntil(31);
    EXPECT_EQ(locationService().starts, startsBefore + 1);
}

TEST_F(WeatherRefreshTest, WithOnlyACachedPlaceItFetchesThereWhileLocating)
{
    ASSERT_TRUE(store().setDouble(key::cachedLatitude, 48.85));
    ASSERT_TRUE(store().setDouble(key::cachedLongitude, 2.35));
    makeView();

    // makeView() alone has sent this; the cached place serves for the weather while the service
    // looks for a newer one.
    ASSERT_EQ(requestCount(), 1u);
    EXPECT_NE(fakes.http.requests().front().url.find("lat=48.85&lon=2.35"), std::string::npos);
    EXPECT_EQ(locationService().starts, 1);
    // It was an attempt: the next one comes 30 s later.
    failWeather();
    frameAt(29.9);
    EXPECT_EQ(requestCount(), 1u);
    frameAt(30);
    EXPECT_EQ(requestCount(), 2u);
}

TEST_F(WeatherRefreshTest, TheDevicePositionServesWhenNoPlaceIsSet)
{
    makeView();
    // No place is stored, so the coordinates in the request can only be the ones reported here.
    locationService().delegate().locationManagerDidUpdateLocations({{40.4168, -3.7038}});

    ASSERT_EQ(requestCount(), 1u);
    EXPECT_NE(fakes.http.requests().front().url.find("lat=40.4168&lon=-3.7038"), std::string::npos);
}

TEST_F(WeatherRefreshTest, AFailedLocatingWaitsOneRefreshInterval)
{
    makeView();
    // Failing at 7 s and not at 0 tells the two possible starting points apart: the next try comes
    // at 37 s, 30 s after the failure, not after the view was made.
    clock.advance(7);
    view->locationManagerDidFail({"test", 1, "refused"});
    const int startsBefore = locationService().starts;

    runFramesUntil(36.9);
    EXPECT_EQ(locationService().starts, startsBefore);
    runFramesUntil(37);
    EXPECT_EQ(locationService().starts, startsBefore + 1);
}

TEST_F(WeatherRefreshTest, AfterAFailedLocatingTheFrameLoopLocatesAgainOnlyAtTheRefreshInterval)
{
    makeView();
    locationService().authorization = LocationService::Authorization::AuthorizedWhenInUse;
    view->startAnimation();
    locationService().delegate().locationManagerDidFailWithError({"test", 1, "no fix"});
    const int startsBefore = locationService().starts;

    runFramesUntil(29.9);
    EXPECT_EQ(locationService().starts, startsBefore);
    runFramesUntil(30);
    EXPECT_EQ(locationService().starts, startsBefore + 1);
    runFramesUntil(59.9);
    EXPECT_EQ(locationService().starts, startsBefore + 1);
    // No second failure was reported, so the start at 30 s itself counts as the attempt from which
    // the next 30 s run.
    runFramesUntil(60);
    EXPECT_EQ(locationService().starts, startsBefore + 2);
    EXPECT_EQ(requestCount(), 0u);
}

// allowUnchanged is the expected outcome: whether an answer without a value may confirm the
// temperature on screen.
struct DistanceCase {
    const char* name;
    double kilometres;
    bool allowUnchanged;
};

class AllowUnchanged : public WeatherRefreshTest, public testing::WithParamInterface<DistanceCase> {};

TEST_P(AllowUnchanged, OnlyForTheSamePlaceAsTheValueOnScreen)
{
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    makeView();
    // Ends the first request without setting weatherReceivedTime, so the check at the end sees the
    // effect of the second answer alone.
    failWeather();
    ASSERT_EQ(shownCharacters(), "22");

    // Only the latitude changes, which makes the distance the one given in the row.
    setManualPlace({test::oslo.latitude + kilometresNorth(GetParam().kilometres), test::oslo.longitude});
    fakes.notifications.post(SettingsDomain::settingsChangedNotification);
    ASSERT_EQ(requestCount(), 2u);

    // A refusal means "keep what you show" only where that is allowed.
    answerWith(test::ManualHttpClient::answerWithoutBody(429));
    EXPECT_EQ(view->weather().weatherReceivedTime.has_value(), GetParam().allowUnchanged);
}

// The two rows enclose the limit without fixing it: it lies somewhere between 20 and 30 km.
INSTANTIATE_TEST_SUITE_P(Distances, AllowUnchanged,
    testing::Values(
        DistanceCase {"twentyKilometresIsTheSamePlace", 20, true}, DistanceCase {"thirtyKilometresIsAnother", 30, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherRefreshTest, AValueIsShownInWholeDegreesAndCachedWithItsPlace)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    answerTemperature(-0.5);

    // A half rounds away from zero, so -0.5 shows as -1 and not as 0. The raw value is kept
    // unrounded beside it and in the cache.
    EXPECT_EQ(view->weather().currentTemperature, -1);
    EXPECT_EQ(view->weather().currentTemperatureRaw, -0.5);
    EXPECT_EQ(shownCharacters(), "-1");
    EXPECT_EQ(store().doubleForKey(key::cachedTempRaw), -0.5);
    EXPECT_FALSE(store().boolForKey(key::cachedTempIsFahrenheit));
    EXPECT_EQ(store().doubleForKey(key::cachedTempTime), clock.now());
    EXPECT_EQ(store().doubleForKey(key::cachedLatitude), test::oslo.latitude);
    EXPECT_EQ(store().doubleForKey(key::cachedLongitude), test::oslo.longitude);
    // An empty optional equals no number, so this also checks that a time was set.
    EXPECT_EQ(view->weather().weatherReceivedTime, clock.now());
    // The value starts the content's fade-in.
    runFramesUntil(1.25);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);
}

TEST_F(WeatherRefreshTest, AValueInClockModeRedrawsTheClockAndShowsNoDigits)
{
    ASSERT_TRUE(store().setString(key::displayMode, "clock"));
    setManualPlace(test::oslo);
    makeView();
    answerTemperature(3);
    EXPECT_TRUE(view->isClockMode());
    // The value is stored although the clock stays on screen, and no ring is built for it.
    EXPECT_EQ(view->weather().currentTemperature, 3);
    EXPECT_NE(shownCharacters().find(':'), std::string::npos);
    EXPECT_EQ(view->degreeView(), nullptr);
}

TEST_F(WeatherRefreshTest, UnchangedCountsAsLiveForACachedValue)
{
    setManualPlace(test::oslo);
    // The cached value is already 1800 s old when the view is made.
    cacheTemperature(21.6, test::oslo, 1800);
    makeView();
    clock.advance(5);
    view->startAnimation();
    // Read before the answer, to show that "unchanged" sets the time of receipt but does not make
    // the cached value look newer.
    const double cachedTime = store().doubleForKey(key::cachedTempTime);
    answerWith(test::ManualHttpClient::answerWithoutBody(304));

    EXPECT_EQ(view->weather().weatherReceivedTime, clock.now());
    EXPECT_EQ(store().doubleForKey(key::cachedTempTime), cachedTime);
    EXPECT_EQ(shownCharacters(), "22");
    // The content fades in from the start.
    runFramesUntil(5 + 1.25);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);
}

TEST_F(WeatherRefreshTest, AFailureChangesNothing)
{
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    makeView();
    failWeather();
    EXPECT_EQ(view->weather().currentTemperature, 22);
    // The cached value stays on screen but does not count as received from the service.
    EXPECT_FALSE(view->weather().weatherReceivedTime);
    // The next attempt still counts from the failed one.
    frameAt(29.9);
    EXPECT_EQ(requestCount(), 1u);
    frameAt(30);
    EXPECT_EQ(requestCount(), 2u);
}

// The answer on its way is the refresh: the frame loop and a settings change that ask for
// the same again send nothing while it is out.
TEST_F(WeatherRefreshTest, TheSameRequestIsNeverOutTwice)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    ASSERT_EQ(requestCount(), 1u);
    // At 31 s the 30 s retry would be due, were the first request not still out.
    runFramesUntil(31);
    view->settingsDidChange();
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(fakes.http.pendingCount(), 1u);

    // A failure ends the request, so the next fetch may send an equal one at once.
    failWeather();
    view->fetchWeather();
    EXPECT_EQ(requestCount(), 2u);
}

// A switch of unit while a request is out sends one for the new unit; the answer of the old
// one is cached in its own unit and shown converted.
TEST_F(WeatherRefreshTest, EachAnswerKeepsTheUnitOfItsOwnRequest)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    view->switchToFahrenheit();
    ASSERT_EQ(requestCount(), 2u);

    // Goes to the older request, made before the switch: 20 is cached in Celsius and shown as 20 ×
    // 1.8 + 32 = 68.
    answerTemperature(20);
    EXPECT_FALSE(store().boolForKey(key::cachedTempIsFahrenheit));
    EXPECT_EQ(store().doubleForKey(key::cachedTempRaw), 20);
    EXPECT_EQ(view->weather().currentTemperature, 68);
    EXPECT_EQ(shownCharacters(), "68");

    // Answers the request made for Fahrenheit: 21 °C is 69.8 °F, shown as 70, and the cache now
    // holds Fahrenheit.
    answerTemperature(21);
    EXPECT_TRUE(store().boolForKey(key::cachedTempIsFahrenheit));
    EXPECT_EQ(view->weather().currentTemperature, 70);
}

// An air temperature that lands after feels-like was chosen is cached as what it is, and the
// screen waits for the feels-like answer that is on its way.
TEST_F(WeatherRefreshTest, AnAnswerOfTheKindNoLongerChosenIsOnlyCached)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    ASSERT_TRUE(store().setBool(key::showFeelsLike, true));
    view->settingsDidChange();
    ASSERT_EQ(requestCount(), 2u);

    answerTemperature(20);
    EXPECT_FALSE(store().boolForKey(key::cachedTempIsFeelsLike));
    EXPECT_EQ(store().doubleForKey(key::cachedTempRaw), 20);
    // With the air temperature no longer wanted and feels-like not yet here, the view has no value
    // at all.
    EXPECT_FALSE(view->weather().currentTemperature);

    answerTemperature(12);
    EXPECT_TRUE(store().boolForKey(key::cachedTempIsFeelsLike));
    EXPECT_EQ(view->weather().currentTemperature, 12);
}

// The screens of one process send one request and all show its answer; a view of another
// process asks for itself.
TEST_F(WeatherRefreshTest, TheViewsOfOneProcessShareOneRequest)
{
    setManualPlace(test::oslo);
    makeView();
    VeskView secondScreen(test::screenFrame, false, services);
    ASSERT_EQ(requestCount(), 1u);

    // A second set of services on the same fake HTTP client: its request is counted with the
    // others, yet it is not shared with the first two views.
    SaverServices otherProcess = fakes.services(clock, mainQueue, fonts);
    const VeskView elsewhere(test::screenFrame, false, otherProcess);
    EXPECT_EQ(requestCount(), 2u);

    answerTemperature(-3.4);
    EXPECT_EQ(view->weather().currentTemperature, -3);
    EXPECT_EQ(secondScreen.weather().currentTemperature, -3);
    EXPECT_EQ(secondScreen.weather().weatherReceivedTime, clock.now());
    // The one answer served both views of the first process; the request still out belongs to the
    // other.
    EXPECT_EQ(fakes.http.pendingCount(), 1u);
}

// A screen that closed while the answer was on its way leaves the others their answer.
TEST_F(WeatherRefreshTest, AViewThatEndedLeavesTheSharedAnswerToTheOthers)
{
    setManualPlace(test::oslo);
    makeView();
    // This view joins the request already sent, so its end must neither cancel that request nor
    // cause a new one.
    auto closed = std::make_unique<VeskView>(test::screenFrame, false, services);
    closed.reset();

    answerTemperature(8);
    EXPECT_EQ(view->weather().currentTemperature, 8);
    EXPECT_EQ(requestCount(), 1u);
}

// Freshness counts from when the request went out, so the refresh due 600 s later asks again
// although the answer took its time.
TEST_F(WeatherRefreshTest, ARefreshAsksAgainSixHundredSecondsAfterTheFirstRequest)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    // The answer comes 4 s late. Were the interval counted from its arrival, the next request
    // would go out at 604 s and not at 600.
    runFramesUntil(4);
    answerTemperature(3);
    ASSERT_EQ(view->weather().currentTemperature, 3);

    runFramesUntil(599.9);
    EXPECT_EQ(requestCount(), 1u);
    runFramesUntil(600);
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_EQ(fakes.http.pendingCount(), 1u);
}

TEST_F(WeatherRefreshTest, AnAnswerForAViewThatIsGoneIsDropped)
{
    setManualPlace(test::oslo);
    makeView();
    view.reset();
    answerTemperature(9);
    // Asks whether the key exists, since 0 would be a valid temperature.
    EXPECT_FALSE(store().hasObject(key::cachedTempRaw));
}

TEST_F(WeatherRefreshTest, TheFirstValueStartsTheTemperaturesHoldInAlternating)
{
    ASSERT_TRUE(store().setString(key::displayMode, "alternating"));
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    runFramesUntil(4);
    answerTemperature(11);

    // Held from 4 s on, it cross-fades to the clock from 64 s on.
    runFramesUntil(64);
    EXPECT_EQ(view->currentContentOpacity(), 1);
    // Halfway through the 6 s fade out that began at 64 s; the clock takes over at its end, at 70
    // s.
    runFramesUntil(67);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);
    EXPECT_FALSE(view->isClockMode());
    runFramesUntil(70);
    EXPECT_TRUE(view->isClockMode());
}

struct HintTextCase {
    const char* name;
    bool manualPlace;
    bool ipFallback;
    bool devicePosition;
    const char* text;
};

class HintText : public WeatherRefreshTest, public testing::WithParamInterface<HintTextCase> {};

TEST_P(HintText, AsksForACityOnlyWhenNoPlaceCanBeHad)
{
    const auto& row = GetParam();
    if (row.manualPlace)
        setManualPlace(test::oslo);
    ASSERT_TRUE(store().setBool(key::useIpLocationFallback, row.ipFallback));
    // The stored places and settings come before the view is made. The device position has to come
    // after, because it is reported through the delegate.
    makeView();
    if (row.devicePosition)
        locationService().delegate().locationManagerDidUpdateLocations({{48.85, 2.35}});
    view->showNoWeatherHint();

    ASSERT_NE(view->noWeatherHintLabel(), nullptr);
    EXPECT_EQ(view->noWeatherHintLabel()->text(), row.text);
}

// The last three rows each switch on one source of a place, which shows that any one of them is
// enough to drop the request for a city.
INSTANTIATE_TEST_SUITE_P(Places, HintText,
    testing::Values(
        HintTextCase {"noPlaceAtAll", false, false, false, "To show the temperature, set your city in vesk's settings"},
        HintTextCase {"manualPlace", true, false, false, "Can't get the weather right now \u2014 still trying"},
        HintTextCase {"ipFallbackAllowed", false, true, false, "Can't get the weather right now \u2014 still trying"},
        HintTextCase {"devicePositionKnown", false, false, true, "Can't get the weather right now \u2014 still trying"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HintSizeCase {
    const char* name;
    double viewHeight;
    double fontSize;
};

class HintSize : public WeatherRefreshTest, public testing::WithParamInterface<HintSizeCase> {};

TEST_P(HintSize, IsOnePointSixPercentOfTheHeightAndAtLeastThirteen)
{
    const double height = GetParam().viewHeight;
    makeView(false, {0, 0, 1440, height});
    // Shown twice on purpose: the count of labels at the end must still be one.
    view->showNoWeatherHint();
    view->showNoWeatherHint();

    const Label* hint = view->noWeatherHintLabel();
    ASSERT_NE(hint, nullptr);
    EXPECT_DOUBLE_EQ(hint->font().pixelSize, GetParam().fontSize);
    EXPECT_EQ(hint->font().weight, FontWeight::Medium);
    EXPECT_EQ(hint->textColor(), Color::white().withAlpha(0.5));
    EXPECT_EQ(hint->alignment(), Label::Alignment::Center);
    EXPECT_EQ(hint->frame().size, hint->fittingSize());
    EXPECT_DOUBLE_EQ(hint->frame().midX(), 720);
    // Coordinates grow upwards, so the lower edge of the hint lies a tenth of the height above the
    // bottom.
    EXPECT_DOUBLE_EQ(hint->frame().minY(), 0.1 * height);
    EXPECT_EQ(std::count_if(view->contentHost().subviews().begin(), view->contentHost().subviews().end(),
                  [](const auto& child) { return dynamic_cast<const Label*>(child.get()) != nullptr; }),
        1);
}

// 0.016 × 900 = 14.4, while 0.016 × 600 = 9.6 falls below the minimum and gives 13.
INSTANTIATE_TEST_SUITE_P(Heights, HintSize,
    testing::Values(HintSizeCase {"nineHundredPoints", 900, 14.4}, HintSizeCase {"sixHundredPoints", 600, 13}),
    [](const auto& info) { return std::string(info.param.name); });

struct HintFitCase {
    const char* name;
    Size viewSize;
    double fontSize;
    std::size_t lines;
};

class HintFitsItsView : public WeatherRefreshTest, public testing::WithParamInterface<HintFitCase> {};

// The fake font makes the city hint 0.6 × 57 = 34.2 times its size wide.
TEST_P(HintFitsItsView, KeepsItsSizeWhereItFitsElseShrinksWithinNinetyPercentOfTheWidth)
{
    const auto& row = GetParam();
    makeView(false, {{0, 0}, row.viewSize});
    view->showNoWeatherHint();

    const Label* hint = view->noWeatherHintLabel();
    ASSERT_NE(hint, nullptr);
    EXPECT_DOUBLE_EQ(hint->font().pixelSize, row.fontSize);
    // A wrapped hint carries its line break in the text, so the line breaks plus one give the
    // lines.
    EXPECT_EQ(std::count(hint->text().begin(), hint->text().end(), '\n') + 1u, row.lines);
    EXPECT_EQ(hint->frame().size, hint->fittingSize());
    // Ninety percent of the width, centred, leaves five percent on either side; the 1e-9 absorbs
    // rounding.
    EXPECT_GE(hint->frame().minX(), 0.05 * row.viewSize.width - 1e-9);
    EXPECT_LE(hint->frame().maxX(), 0.95 * row.viewSize.width + 1e-9);
    EXPECT_DOUBLE_EQ(hint->frame().midX(), row.viewSize.width / 2);
    EXPECT_DOUBLE_EQ(hint->frame().minY(), 0.1 * row.viewSize.height);
}

// The wide screen keeps 14.4, as 34.2 × 14.4 = 492.48 is well within 1296. The narrow window would
// start at 13, but 444.6 is more than the 360 allowed.
INSTANTIATE_TEST_SUITE_P(Views, HintFitsItsView,
    testing::Values(HintFitCase {"wideScreen", {1440, 900}, 14.4, 1},
        // 0.9 × 400 / 34.2 = 10.53, in quarter units 10.5.
        HintFitCase {"narrowWindow", {400, 300}, 10.5, 1},
        // Even at 9 one line is 307.8 wide, more than 288.
        HintFitCase {"previewSizedWindow", {320, 200}, 9, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherRefreshTest, TheHintTakesTheTemperatureColourWhenAsked)
{
    ASSERT_TRUE(store().setBool(key::colorByTemperature, true));
    setManualPlace(test::oslo);
    cacheTemperature(30, test::oslo);
    makeView();
    view->showNoWeatherHint();
    // Only the colour may follow the temperature; the hint stays half transparent either way. The
    // exact colour is left open here.
    EXPECT_NE(view->noWeatherHintLabel()->textColor(), Color::white().withAlpha(0.5));
    EXPECT_EQ(view->noWeatherHintLabel()->textColor().alpha, 0.5);
}

}  // namespace
}  // namespace vesk
