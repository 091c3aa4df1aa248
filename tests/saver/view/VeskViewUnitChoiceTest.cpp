#include "SaverViewHarness.h"

#include "saver/settings/Temperature.h"

namespace vesk {
namespace {

using UnitChoiceTest = test::SaverViewHarness;

struct UnitRow {
    const char* name;
    double cachedRaw;
    bool cachedFahrenheit;
    // Written by another process before it announces the change.
    std::vector<std::pair<const char*, bool>> writes;
    std::string before;
    std::string after;
};

class AnnouncedUnitChange : public UnitChoiceTest, public testing::WithParamInterface<UnitRow> {};

// With every service unreachable, the value on screen is converted at once; nothing is asked.
TEST_P(AnnouncedUnitChange, ShowsTheValueInTheNewUnitAtOnce)
{
    const UnitRow& row = GetParam();
    setManualPlace(test::oslo);
    cacheTemperature(0, test::oslo);
    ASSERT_TRUE(store().setDouble(key::cachedTempRaw, row.cachedRaw));
    ASSERT_TRUE(store().setBool(key::cachedTempIsFahrenheit, row.cachedFahrenheit));
    ASSERT_TRUE(store().setBool(key::autoUnit, false));
    ASSERT_TRUE(store().setBool(key::useFahrenheit, row.cachedFahrenheit));
    makeView();
    view->startAnimation();
    failWeather();
    ASSERT_EQ(shownCharacters(), row.before);

    for (const auto& [key, value] : row.writes)
        ASSERT_TRUE(store().setBool(key, value));
    fakes.distributedNotifications.deliver(SettingsDomain::settingsChangedNotification);

    EXPECT_EQ(shownCharacters(), row.after);
    EXPECT_EQ(requestCount(), 1u);
    // The cache keeps the unit it was fetched in.
    EXPECT_EQ(store().doubleForKey(key::cachedTempRaw), row.cachedRaw);
    runFramesUntil(3);
    EXPECT_EQ(shownCharacters(), row.after);
    EXPECT_DOUBLE_EQ(view->currentContentOpacity(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnnouncedUnitChange,
    testing::Values(UnitRow {"fahrenheitOff", 19, true, {{key::useFahrenheit, false}}, "19", "-7"},
        UnitRow {"autoUnitInAMetricLocale", 19, true, {{key::autoUnit, true}}, "19", "-7"},
        UnitRow {"fahrenheitOn", -7.2, false, {{key::useFahrenheit, true}}, "-7", "19"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceholderRow {
    const char* name;
    bool fahrenheit;
    std::string shown;
    std::string afterSwitch;
};

class PreviewWithoutAValue : public UnitChoiceTest, public testing::WithParamInterface<PlaceholderRow> {};

// The preview never shows an empty screen: a mild day in the unit chosen, converted on a switch.
TEST_P(PreviewWithoutAValue, ShowsAMildDayInTheUnitChosen)
{
    const PlaceholderRow& row = GetParam();
    ASSERT_TRUE(store().setBool(key::autoUnit, false));
    ASSERT_TRUE(store().setBool(key::useFahrenheit, row.fahrenheit));
    makeView(true);
    view->startAnimation();
    EXPECT_EQ(shownCharacters(), row.shown);

    ASSERT_TRUE(store().setBool(key::useFahrenheit, !row.fahrenheit));
    fakes.distributedNotifications.deliver(SettingsDomain::settingsChangedNotification);
    EXPECT_EQ(shownCharacters(), row.afterSwitch);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewWithoutAValue,
    testing::Values(PlaceholderRow {"celsius", false, "22", "72"}, PlaceholderRow {"fahrenheit", true, "72", "22"}),
    [](const auto& info) { return std::string(info.param.name); });

// "Unchanged" keeps the reading, not the number of the unit it was shown in.
TEST_F(UnitChoiceTest, AnUnchangedAnswerAfterASwitchOfUnitKeepsTheConvertedValue)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    answerTemperature(-7.2);
    ASSERT_EQ(shownCharacters(), "-7");

    view->switchToFahrenheit();
    EXPECT_EQ(shownCharacters(), "19");
    // The answer is fresh: the refresh is held back and answers "unchanged".
    mainQueue.runDue();
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(shownCharacters(), "19");
    EXPECT_EQ(view->weather().currentTemperatureRaw, celsiusToFahrenheit(-7.2));
}

// Feels-like chosen elsewhere: a cached value of that kind shows at once; without one the air
// temperature leaves the screen and an unconditional request asks for the new kind.
TEST_F(UnitChoiceTest, AFeelsLikeValueInTheCacheShowsAtOnce)
{
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    makeView();
    view->startAnimation();
    failWeather();
    ASSERT_EQ(shownCharacters(), "22");

    // The options window of another process fetched and cached it.
    ASSERT_TRUE(store().setDouble(key::cachedTempRaw, 18.2));
    ASSERT_TRUE(store().setBool(key::cachedTempIsFeelsLike, true));
    ASSERT_TRUE(store().setBool(key::showFeelsLike, true));
    fakes.distributedNotifications.deliver(SettingsDomain::settingsChangedNotification);

    EXPECT_EQ(shownCharacters(), "18");
    EXPECT_EQ(requestCount(), 1u);
}

TEST_F(UnitChoiceTest, WithoutACachedFeelsLikeValueTheAirTemperatureLeavesTheScreen)
{
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    makeView();
    view->startAnimation();
    ASSERT_EQ(requestCount(), 1u);
    ASSERT_TRUE(store().setBool(key::showFeelsLike, true));
    fakes.distributedNotifications.deliver(SettingsDomain::settingsChangedNotification);

    EXPECT_FALSE(view->weather().currentTemperature);
    EXPECT_EQ(shownCharacters().find_first_not_of(' '), std::string::npos) << shownCharacters();
    ASSERT_EQ(requestCount(), 2u);
    EXPECT_FALSE(HttpResponse({0, fakes.http.requests().back().headers}).header("If-Modified-Since"));

    // The air request's "unchanged" confirms nothing that is still shown.
    answerWith(test::ManualHttpClient::answerWithoutBody(304));
    EXPECT_FALSE(view->weather().currentTemperature);
    EXPECT_FALSE(view->weather().weatherReceivedTime);

    answerTemperature(12);
    EXPECT_EQ(shownCharacters(), "12");
    EXPECT_TRUE(store().boolForKey(key::cachedTempIsFeelsLike));
    runFramesUntil(3);
    EXPECT_DOUBLE_EQ(view->currentContentOpacity(), 1);
}

}  // namespace
}  // namespace vesk
