/*
 * Checks how typed settings are read from and written to the shared store: defaults, unit choice,
 * places, and the cached temperature a view may show before fresh weather arrives. The fixture
 * gives each test a sandboxed store, a manual clock and a domain with metric units; further
 * domains made from it read the same store. Cache tests write a record at a chosen age, then let a
 * WeatherState adopt it or not. The clock stamps the record when it is saved and is compared with
 * that stamp when it is loaded, so it must be moved between the two.
 */
#include "saver/settings/SettingsDomain.h"

#include "platform/runtime/ManualClock.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/Temperature.h"
#include "support/ArchivedColor.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"
#include "support/SqliteWriteLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vesk {
namespace {

// The fixture's present, in seconds; record ages are subtracted from it, so no test depends on the
// real time.
constexpr double now = 1'800'000'000;
const Coordinate oslo {59.9139, 10.7522};

class SettingsDomainTest : public testing::Test {
protected:
    // The measurement system is passed in as a function, so the unit does not depend on the
    // machine's locale. Domains made here share the fixture's clock and see later calls of
    // clock.set.
    SettingsDomain domainWith(MeasurementSystem system)
    {
        return SettingsDomain(clock, [system] { return system; });
    }

    // Stores an air temperature that is `age` seconds old at `now`; a negative age puts the record
    // in the future. Without a place the place keys are not written here, so what an earlier call
    // left may still count.
    void writeCache(double raw, bool fahrenheit, double age, std::optional<Coordinate> place = std::nullopt)
    {
        if (place) {
            ASSERT_TRUE(domain.defaults().setDouble(key::cachedLatitude, place->latitude));
            ASSERT_TRUE(domain.defaults().setDouble(key::cachedLongitude, place->longitude));
        }
        // saveWeatherCache takes the record's time from the clock, so the clock goes back for the
        // write and must return to `now` before anything is loaded.
        clock.set(now - age);
        domain.saveWeatherCache(raw, fahrenheit, false);
        clock.set(now);
    }

    // The order of these members matters: the domain's initializer uses the clock, and the sandbox
    // is built first and destroyed last, so it outlasts the domain that stores in it.
    test::SettingsSandbox sandbox;
    ManualClock clock {now};
    SettingsDomain domain = domainWith(MeasurementSystem::Metric);
};

TEST_F(SettingsDomainTest, OpensTheSharedSuiteFile)
{
    ASSERT_TRUE(domain.defaults().setBool(key::ambientMode, true));
    EXPECT_TRUE(std::filesystem::exists(sandbox.suitePath("app.vesk.vesk")));
}

// The saver runs on the defaults then, and says so once however many screens it covers.
TEST_F(SettingsDomainTest, SettingsThatCannotBeReadAreSaidOnceOnStandardError)
{
    // A plain file stands where the configuration folder should be, so no settings folder can be
    // made or opened beneath it. The two domains are created after the variable is set.
    std::ofstream(sandbox.folder().file("plain-file")) << "not a folder";
    const test::ScopedEnvironment configUnderAFile("XDG_CONFIG_HOME", sandbox.folder().file("plain-file"));
    std::ostringstream errors;
    std::streambuf* const standardError = std::cerr.rdbuf(errors.rdbuf());
    SettingsDomain firstScreen = domainWith(MeasurementSystem::Metric);
    SettingsDomain secondScreen = domainWith(MeasurementSystem::Metric);

    // Each domain reads once while standard error is captured; the readings are kept in variables
    // so that the expectations can run after the stream is restored.
    const DisplayMode first = firstScreen.displayMode();
    const DisplayMode second = secondScreen.displayMode();
    // The buffer goes back before the first expectation, since std::cerr must not be left pointing
    // into `errors` once that is destroyed.
    std::cerr.rdbuf(standardError);

    EXPECT_EQ(first, DisplayMode::Temperature);
    EXPECT_EQ(second, DisplayMode::Temperature);
    const std::string said = errors.str();
    // One message is one line, so a single newline for two domains shows that the second stayed
    // silent.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(": cannot read the settings: the folder "), std::string::npos) << said;
}

// The saver gives up on another process's lock quickly; the place it was given stays its own
// and reaches the store with its next write.
TEST_F(SettingsDomainTest, APlaceTheSaverCouldNotStoreIsKeptAndStoredWithTheNextWrite)
{
    // The first write makes sure that the suite file exists before the second connection opens it.
    ASSERT_TRUE(domain.defaults().setBool(key::ambientMode, false));
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    auto otherProcess = SqliteSettingsSuite::open(path);
    {
        // The lock lasts to the end of the inner block. While it is held the domain answers with
        // the place it was given, though the other connection finds no such key.
        test::SqliteWriteLock otherWriter(path);
        domain.setManualCoordinates(oslo);
        EXPECT_EQ(domain.manualCoordinates(), oslo);
        EXPECT_FALSE(otherProcess->hasObject(key::manualLatitude));
    }
    // This call is about the temperature alone, yet the two coordinates held back earlier must
    // reach the store with it.
    domain.saveWeatherCache(-3.5, false, false);
    EXPECT_EQ(otherProcess->doubleForKey(key::manualLatitude), oslo.latitude);
    EXPECT_EQ(otherProcess->doubleForKey(key::manualLongitude), oslo.longitude);
    EXPECT_EQ(otherProcess->doubleForKey(key::cachedTempRaw), -3.5);
}

TEST_F(SettingsDomainTest, EmptyDomainGivesTheDefaults)
{
    EXPECT_EQ(domain.displayMode(), DisplayMode::Temperature);
    EXPECT_EQ(domain.textPref(key::displayMode), "temperature");
    EXPECT_EQ(domain.textPref(key::selectedTheme), "Classic");
    EXPECT_EQ(domain.textPref(key::fontName), "SF Mono");
    EXPECT_EQ(domain.textPref(key::manualLocationName), "");
    EXPECT_EQ(domain.colorPref(key::bgColor), Color::black());
    EXPECT_EQ(domain.colorPref(key::fontColor), Color::white());
    EXPECT_TRUE(domain.boolPref(key::autoUnit));
    EXPECT_TRUE(domain.boolPref(key::burnInDrift));
    for (const Key<SettingKind::Bool> off : {key::showFeelsLike, key::colorByTemperature, key::ambientMode, key::use24HourClock,
             key::dualMonitorSwap, key::useIpLocationFallback, key::locationSetupAsked, key::cachedTempIsFahrenheit})
        EXPECT_FALSE(domain.boolPref(off)) << off.name;
    EXPECT_FALSE(domain.manualCoordinates());
    EXPECT_FALSE(domain.cachedCoordinates());
    // Reading a default must not store it, or a later change of the default would not reach this
    // user.
    EXPECT_TRUE(domain.defaults().keys().empty());
}

// A key is read only as its own kind: anything else does not compile.
template<typename Name>
concept ReadableAsBool = requires(SettingsDomain& domain, Name name) { domain.boolPref(name); };
template<typename Name>
concept ReadableAsText = requires(SettingsDomain& domain, Name name) { domain.textPref(name); };
template<typename Name>
concept ReadableAsPlace = requires(SettingsDomain& domain, Name name) { domain.storedDouble(name); };
static_assert(ReadableAsBool<decltype(key::ambientMode)> && !ReadableAsBool<decltype(key::displayMode)>);
static_assert(ReadableAsText<decltype(key::displayMode)> && !ReadableAsText<decltype(key::bgColor)>);
static_assert(ReadableAsPlace<decltype(key::manualLatitude)> && !ReadableAsPlace<decltype(key::cachedTempIsFahrenheit)>);
// A bare string is refused too, so the kind of a setting cannot be bypassed by spelling out its
// key.
static_assert(!ReadableAsBool<const char*> && !ReadableAsText<std::string>);

// Each reader takes the default of its key from the table, so a changed default reaches them all.
TEST_F(SettingsDomainTest, ReadersOfAnEmptyDomainGiveTheTableDefaultOfEveryKey)
{
    // The loop follows the table of settings, so a new entry with a default is checked without a
    // change here. Entries without a default are skipped, as their readers report absence instead.
    for (const auto& setting : allSettings()) {
        if (!setting.defaultValue)
            continue;
        const SettingsValue& fallback = *setting.defaultValue;
        switch (setting.kind) {
        case SettingKind::Bool:
            EXPECT_EQ(domain.boolPref(Key<SettingKind::Bool> {setting.key}), boolReading(fallback)) << setting.key;
            break;
        case SettingKind::Text:
            EXPECT_EQ(domain.textPref(Key<SettingKind::Text> {setting.key}), textReading(fallback)) << setting.key;
            break;
        case SettingKind::Colour:
            // Colours are compared as text, so a default in the table must be written exactly as
            // toHex writes it, with eight digits and alpha first.
            EXPECT_EQ(domain.colorPref(Key<SettingKind::Colour> {setting.key}).toHex(), textReading(fallback)) << setting.key;
            break;
        case SettingKind::Double:
            // storedDouble reports a missing value and applies no default, so a double with a
            // default needs a reader of its own, as idleMinutes has. A second such entry in the
            // table fails here until it is given a case.
            EXPECT_EQ(setting.key, std::string(key::idleMinutes)) << "a double with a default needs a reader";
            EXPECT_EQ(domain.idleMinutes(), doubleReading(fallback));
            break;
        }
    }
    EXPECT_TRUE(domain.defaults().keys().empty());
}

// Another program may store anything under the key; what cannot be a wait in whole minutes is
// the default, never a saver started at once or never.
TEST_F(SettingsDomainTest, IdleMinutesAreAWholeNumberFromOneToADayOrTheDefault)
{
    // The stored type does not matter as long as it reads as a number: 60 as an integer and "15"
    // as text are both accepted. Both ends of the range count, so 1 and 1440 (24 × 60) stay, while
    // 0 and 1441 give the default of 5. A fraction such as 2.5 is not rounded but refused.
    const struct {
        const char* name;
        SettingsValue stored;
        int minutes;
    } rows[] = {
        {"number", SettingsValue(10.0), 10},
        {"integer", SettingsValue(std::int64_t {60}), 60},
        {"text", SettingsValue(std::string("15")), 15},
        {"oneMinute", SettingsValue(1.0), 1},
        {"aDay", SettingsValue(1440.0), 1440},
        {"zero", SettingsValue(0.0), 5},
        {"negative", SettingsValue(-3.0), 5},
        {"fraction", SettingsValue(2.5), 5},
        {"moreThanADay", SettingsValue(1441.0), 5},
        {"notANumber", SettingsValue(std::nan("")), 5},
        {"words", SettingsValue(std::string("soon")), 5},
    };
    // With nothing stored the answer is the same 5 that the refused values below must give.
    EXPECT_EQ(domain.idleMinutes(), 5);
    for (const auto& row : rows) {
        ASSERT_TRUE(domain.defaults().set(key::idleMinutes, row.stored)) << row.name;
        EXPECT_EQ(domain.idleMinutes(), row.minutes) << row.name;
    }
}

TEST_F(SettingsDomainTest, StoredValuesWinOverTheDefaults)
{
    ASSERT_TRUE(domain.defaults().setBool(key::burnInDrift, false));
    // A boolean stored as the text "YES" is read as true, so a value need not have been written by
    // setBool.
    ASSERT_TRUE(domain.defaults().setString(key::use24HourClock, "YES"));
    ASSERT_TRUE(domain.defaults().setString(key::fontName, "Roboto"));
    ASSERT_TRUE(domain.defaults().setString(key::bgColor, "#FF0A1628"));
    EXPECT_FALSE(domain.boolPref(key::burnInDrift));
    EXPECT_TRUE(domain.boolPref(key::use24HourClock));
    EXPECT_EQ(domain.textPref(key::fontName), "Roboto");
    EXPECT_EQ(domain.colorPref(key::bgColor).toHex(), "#FF0A1628");
}

TEST_F(SettingsDomainTest, DisplayModeIsReadFromItsText)
{
    const std::pair<const char*, DisplayMode> rows[] = {
        {"clock", DisplayMode::Clock},
        {"alternating", DisplayMode::Alternating},
        {"dualmonitor", DisplayMode::DualMonitor},
        {"temperature", DisplayMode::Temperature},
        {"weather", DisplayMode::Temperature},
    };
    for (const auto& [text, mode] : rows) {
        ASSERT_TRUE(domain.defaults().setString(key::displayMode, text));
        EXPECT_EQ(domain.displayMode(), mode) << text;
    }
    // A value of another type under the key names no mode either, and falls back as an unknown
    // word does.
    ASSERT_TRUE(domain.defaults().setBool(key::displayMode, true));
    EXPECT_EQ(domain.displayMode(), DisplayMode::Temperature);
}

TEST_F(SettingsDomainTest, StoredReadersTellAbsenceApart)
{
    EXPECT_EQ(domain.storedBool(key::useFahrenheit), std::nullopt);
    EXPECT_EQ(domain.storedDouble(key::cachedTempRaw), std::nullopt);
    ASSERT_TRUE(domain.defaults().setBool(key::useFahrenheit, false));
    // False and 0 are real choices and 0 degrees is a real temperature; a reader that took them
    // for absence would lose them.
    ASSERT_TRUE(domain.defaults().setDouble(key::cachedTempRaw, 0));
    EXPECT_EQ(domain.storedBool(key::useFahrenheit), false);
    EXPECT_EQ(domain.storedDouble(key::cachedTempRaw), 0.0);
    // A time stored as an integer must still come back as a double, since the time is read with
    // storedDouble.
    ASSERT_TRUE(domain.defaults().setInteger(key::cachedTempTime, 1'700'000'000));
    EXPECT_EQ(domain.storedDouble(key::cachedTempTime), 1'700'000'000.0);
}

TEST_F(SettingsDomainTest, ColourTextThatDoesNotParseGivesTheDefault)
{
    // The short form "#F00" is not understood, nor is a number. The full form puts alpha before
    // red, green and blue, so "#80FF0000" is a red with alpha 0x80.
    ASSERT_TRUE(domain.defaults().setString(key::fontColor, "#F00"));
    EXPECT_EQ(domain.colorPref(key::fontColor), Color::white());
    ASSERT_TRUE(domain.defaults().setDouble(key::fontColor, 3));
    EXPECT_EQ(domain.colorPref(key::fontColor), Color::white());
    ASSERT_TRUE(domain.defaults().setString(key::fontColor, "#80FF0000"));
    EXPECT_EQ(domain.colorPref(key::fontColor).toHex(), "#80FF0000");
}

// A colour may be stored as an archive instead of text. The archived components 1 0 0 1 are opaque
// red, "#FFFF0000", and reading them replaces the archive under the same key, so a plain read can
// write to the store.
TEST_F(SettingsDomainTest, ArchivedColourIsReturnedAndRewrittenAsHex)
{
    ASSERT_TRUE(domain.defaults().setData(key::bgColor, test::archivedColor("NSRGB", "1 0 0 1", 2)));
    EXPECT_EQ(domain.colorPref(key::bgColor).toHex(), "#FFFF0000");
    EXPECT_EQ(domain.defaults().object(key::bgColor), SettingsValue(std::string("#FFFF0000")));
}

// Only data that decodes is rewritten. These three bytes are no archive, so the reader gives black
// and leaves them as they were rather than destroy what it cannot read.
TEST_F(SettingsDomainTest, DataThatIsNoArchiveGivesTheDefaultAndStays)
{
    ASSERT_TRUE(domain.defaults().setData(key::bgColor, Data {1, 2, 3}));
    EXPECT_EQ(domain.colorPref(key::bgColor), Color::black());
    EXPECT_EQ(domain.defaults().object(key::bgColor), SettingsValue(Data {1, 2, 3}));
}

// One row of the unit rule. An empty optional leaves the key out of the store, which differs from
// storing false.
struct UnitCase {
    const char* name;
    MeasurementSystem system;
    std::optional<bool> autoUnit;
    std::optional<bool> useFahrenheit;
    bool expected;
};

class UnitRule : public SettingsDomainTest, public testing::WithParamInterface<UnitCase> {};

TEST_P(UnitRule, DecidesTheEffectiveUnit)
{
    const auto& row = GetParam();
    // A domain of its own is needed because the measurement system is fixed when the domain is
    // made; the fixture's domain is metric.
    SettingsDomain local = domainWith(row.system);
    if (row.autoUnit) {
        ASSERT_TRUE(local.defaults().setBool(key::autoUnit, *row.autoUnit));
    }
    if (row.useFahrenheit) {
        ASSERT_TRUE(local.defaults().setBool(key::useFahrenheit, *row.useFahrenheit));
    }
    EXPECT_EQ(local.effectiveUseFahrenheit(), row.expected);
}

// With the automatic unit on, which is also the default, the locale decides and a stored choice is
// ignored: US and UK give Fahrenheit, metric gives Celsius. With it off the stored choice wins,
// and if there is none the locale decides after all.
INSTANTIATE_TEST_SUITE_P(Locales, UnitRule,
    testing::Values(UnitCase {"AutoMetric", MeasurementSystem::Metric, std::nullopt, std::nullopt, false},
        UnitCase {"AutoUS", MeasurementSystem::US, std::nullopt, std::nullopt, true},
        UnitCase {"AutoUK", MeasurementSystem::UK, std::nullopt, std::nullopt, true},
        UnitCase {"AutoIgnoresStoredChoice", MeasurementSystem::Metric, true, true, false},
        UnitCase {"ManualWithoutChoiceMetric", MeasurementSystem::Metric, false, std::nullopt, false},
        UnitCase {"ManualWithoutChoiceUK", MeasurementSystem::UK, false, std::nullopt, true},
        UnitCase {"ManualChoiceFahrenheit", MeasurementSystem::Metric, false, true, true},
        UnitCase {"ManualChoiceCelsius", MeasurementSystem::US, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A latitude alone is no place, so a half-written pair reads as none. Setting no place removes
// both keys, so no half is left behind to pair up with a later value.
TEST_F(SettingsDomainTest, CoordinatesNeedBothKeys)
{
    ASSERT_TRUE(domain.defaults().setDouble(key::manualLatitude, 59.91));
    EXPECT_FALSE(domain.manualCoordinates());
    domain.setManualCoordinates(oslo);
    EXPECT_EQ(domain.manualCoordinates(), oslo);
    domain.setManualCoordinates(std::nullopt);
    EXPECT_FALSE(domain.defaults().hasObject(key::manualLatitude));
    EXPECT_FALSE(domain.defaults().hasObject(key::manualLongitude));
}

// Another program may store any number: only a place on Earth is a place.
TEST_F(SettingsDomainTest, StoredCoordinatesThatAreNoPlaceAreNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // One bad number spoils the pair, even if the other is valid, as with longitude 5 beside a NaN
    // latitude. The finite rows lie half a degree past the limits of 90 and 180.
    const struct {
        const char* name;
        double latitude;
        double longitude;
    } rows[] = {
        {"NaN latitude", nan, 5},
        {"NaN longitude", 59.9, nan},
        {"infinite", infinity, 10},
        {"beyond the pole", 90.5, 10},
        {"beyond the date line", 10, -180.5},
    };
    for (const auto& row : rows) {
        // The manual and the cached place get the same numbers, because both readers have to apply
        // the check.
        ASSERT_TRUE(domain.defaults().setDouble(key::manualLatitude, row.latitude));
        ASSERT_TRUE(domain.defaults().setDouble(key::manualLongitude, row.longitude));
        ASSERT_TRUE(domain.defaults().setDouble(key::cachedLatitude, row.latitude));
        ASSERT_TRUE(domain.defaults().setDouble(key::cachedLongitude, row.longitude));

        EXPECT_EQ(domain.manualCoordinates(), std::nullopt) << row.name;
        EXPECT_EQ(domain.cachedCoordinates(), std::nullopt) << row.name;
    }
}

struct CacheCase {
    const char* name;
    double age;  // seconds before now
    bool adopted;
};

class CacheAge : public SettingsDomainTest, public testing::WithParamInterface<CacheCase> {};

TEST_P(CacheAge, IsAdoptedUpToThreeHours)
{
    writeCache(12.0, false, GetParam().age);
    WeatherState weather;
    domain.loadCachedWeatherIfAvailable(weather);
    EXPECT_EQ(weather.currentTemperature.has_value(), GetParam().adopted);
}

// Three hours are 10800 s and the limit itself still counts, so one second more is refused. A
// record from the future, here by 10 s, is refused too, which matters when the system clock has
// been set back.
INSTANTIATE_TEST_SUITE_P(Ages, CacheAge,
    testing::Values(CacheCase {"Exactly10800", 10800, true}, CacheCase {"Age10801", 10801, false},
        CacheCase {"TenSecondsAhead", -10, false}, CacheCase {"Fresh", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDomainTest, ACachedTimeThatIsNoFiniteNumberIsNoCache)
{
    // Comparisons with NaN are false, so a test for "too old" alone would let such a time pass.
    // The texts "nan" and "inf" parse as numbers and need the same check, while an ordinary time
    // stored as text still works.
    const struct {
        const char* name;
        SettingsValue time;
        bool adopted;
    } rows[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinitely far ahead", std::numeric_limits<double>::infinity(), false},
        {"infinitely long ago", -std::numeric_limits<double>::infinity(), false},
        {"the text nan", std::string("nan"), false},
        {"the text inf", std::string("inf"), false},
        {"a minute ago", now - 60, true},
        {"a minute ago as text", std::to_string(now - 60), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A complete, fresh record is written first and only its time is replaced, so the time
        // alone decides the row.
        writeCache(12.0, false, 0);
        ASSERT_TRUE(domain.defaults().set(key::cachedTempTime, row.time));
        WeatherState weather;
        domain.loadCachedWeatherIfAvailable(weather);
        EXPECT_EQ(weather.currentTemperature.has_value(), row.adopted);
        EXPECT_EQ(weather.currentTemperatureRaw.has_value(), row.adopted);
        // A refused record stays in the store; loading ignores it and deletes nothing.
        EXPECT_TRUE(domain.defaults().hasObject(key::cachedTempTime));
        EXPECT_TRUE(domain.defaults().hasObject(key::cachedTempRaw));
    }
}

// Moves a place north by taking 111 km for a degree of latitude; 24 km are about 0.216 degrees.
// The longitude stays, so its changing width plays no part.
Coordinate northOf(const Coordinate& place, double kilometres)
{
    return {place.latitude + kilometres / 111, place.longitude};
}

TEST_F(SettingsDomainTest, CacheMustBelongToTheManualPlace)
{
    domain.setManualCoordinates(oslo);
    // The limit lies between 24 and 26 km from the manual place. With a manual place set, a record
    // that does not say where it belongs is refused as well.
    const struct {
        std::optional<Coordinate> cachedPlace;
        bool adopted;
    } rows[] = {{northOf(oslo, 24), true}, {northOf(oslo, 26), false}, {std::nullopt, false}};
    for (const auto& row : rows) {
        // Each row starts without the cache keys, since writeCache sets no place when it is given
        // none and the last row must not depend on the row before.
        for (const char* cacheKey : weatherCacheKeys)
            ASSERT_TRUE(domain.defaults().remove(cacheKey));
        writeCache(5, false, 60, row.cachedPlace);
        WeatherState weather;
        domain.loadCachedWeatherIfAvailable(weather);
        EXPECT_EQ(weather.currentTemperature.has_value(), row.adopted);
    }
}

TEST_F(SettingsDomainTest, WithoutManualPlaceTheCachedPlaceIsNotLookedAt)
{
    // This place is on the other side of the globe from Oslo, yet the record is adopted, because
    // without a manual place there is nothing to compare it with.
    writeCache(5, false, 60, Coordinate {-33.9, 151.2});
    WeatherState weather;
    domain.loadCachedWeatherIfAvailable(weather);
    EXPECT_EQ(weather.currentTemperature, 5);
}

TEST_F(SettingsDomainTest, CacheIsConvertedToTheEffectiveUnitAndRounded)
{
    writeCache(20.0, false, 60);
    // The record is stored in the unit it came in and converted on loading. The American domain
    // reads the same store and turns 20 °C into 20 × 9/5 + 32 = 68 °F; below, the metric one turns
    // 50 °F into 18 × 5/9 = 10 °C.
    SettingsDomain american = domainWith(MeasurementSystem::US);
    WeatherState weather;
    american.loadCachedWeatherIfAvailable(weather);
    EXPECT_DOUBLE_EQ(*weather.currentTemperatureRaw, 68.0);
    EXPECT_EQ(weather.currentTemperature, 68);

    writeCache(50.0, true, 60);
    WeatherState celsius;
    domain.loadCachedWeatherIfAvailable(celsius);
    EXPECT_DOUBLE_EQ(*celsius.currentTemperatureRaw, 10.0);
    // An adopted cache sets no arrival time, so a cached value can be told from one that has just
    // been received.
    EXPECT_FALSE(celsius.weatherReceivedTime);
}

TEST_F(SettingsDomainTest, CacheOfTheOtherKindOrWithAHeldValueIsIgnored)
{
    writeCache(5, false, 60);
    // writeCache marks its record as air temperature, so choosing feels-like makes it the wrong
    // kind.
    ASSERT_TRUE(domain.defaults().setBool(key::showFeelsLike, true));
    WeatherState weather;
    domain.loadCachedWeatherIfAvailable(weather);
    EXPECT_FALSE(weather.currentTemperature);

    // A record that does not say its kind is accepted for either, so the same value is now adopted
    // while feels-like is still chosen.
    ASSERT_TRUE(domain.defaults().remove(key::cachedTempIsFeelsLike));
    domain.loadCachedWeatherIfAvailable(weather);
    EXPECT_EQ(weather.currentTemperature, 5);

    // The record would be acceptable at this point; only the value already held keeps it out, so a
    // cache cannot replace what a view is showing.
    WeatherState held {
        .currentTemperature = 30, .currentTemperatureRaw = 30.2, .weatherReceivedTime = std::nullopt, .basis = std::nullopt};
    domain.loadCachedWeatherIfAvailable(held);
    EXPECT_EQ(held.currentTemperatureRaw, 30.2);
}

TEST_F(SettingsDomainTest, ACachedValueThatIsNoAirTemperatureIsNoCache)
{
    // Both limits count as valid: -150 °C and 212 °F, which is 100 °C, pass, and half a degree
    // beyond is refused. A number like 1e300 has no whole-degree int, so it has to be refused
    // before it is rounded.
    const struct {
        const char* name;
        double raw;
        bool fahrenheit;
        bool adopted;
    } rows[] = {
        {"1e300", 1e300, false, false},
        {"minus 1e300 Fahrenheit", -1e300, true, false},
        {"infinity", std::numeric_limits<double>::infinity(), false, false},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false, false},
        {"below -150 C", -150.5, false, false},
        {"above 212 F", 212.5, true, false},
        {"-150 C", -150, false, true},
        {"212 F", 212, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeCache(row.raw, row.fahrenheit, 60);
        WeatherState weather;
        domain.loadCachedWeatherIfAvailable(weather);
        EXPECT_EQ(weather.currentTemperature.has_value(), row.adopted);
        EXPECT_EQ(weather.currentTemperatureRaw.has_value(), row.adopted);
    }
}

// A value follows a change of unit or kind at once: converted, or given up for a cached one
// of the chosen kind, never left as a number of the other unit or kind.
TEST_F(SettingsDomainTest, AValueFollowsTheChosenUnitAndKind)
{
    const TemperatureBasis celsiusAir {.fahrenheit = false, .feelsLike = false};
    const TemperatureBasis fahrenheitAir {.fahrenheit = true, .feelsLike = false};
    const TemperatureBasis celsiusFeelsLike {.fahrenheit = false, .feelsLike = true};
    // With the kind unchanged the held value is converted: 19 °F is -13 × 5/9 = -7.2, shown as -7,
    // and -7.2 °C is 19.04 °F, shown as 19. With another kind it cannot be converted, so the
    // cached 4 °C of that kind replaces it, or 39.2 °F shown as 39, or nothing is left. A value
    // without a basis is a placeholder and stays untouched.
    const struct {
        const char* name;
        WeatherState held;
        bool chooseFahrenheit;
        bool chooseFeelsLike;
        bool cacheFeelsLike;  // the kind of the record in the store: 4.0 °C
        bool changed;
        std::optional<int> shown;
        std::optional<TemperatureBasis> basis;
        bool keepsArrival;
    } rows[] = {
        {"19 F to C", {19, 19.0, now, fahrenheitAir}, false, false, false, true, -7, celsiusAir, true},
        {"-7.2 C to F", {-7, -7.2, now, celsiusAir}, true, false, false, true, 19, fahrenheitAir, true},
        {"same unit and kind", {-7, -7.2, now, celsiusAir}, false, false, false, false, -7, celsiusAir, true},
        {"feels-like chosen, cached", {-7, -7.2, now, celsiusAir}, false, true, true, true, 4, celsiusFeelsLike, false},
        {"feels-like chosen, air cached", {-7, -7.2, now, celsiusAir}, false, true, false, true, std::nullopt, std::nullopt,
            false},
        {"feels-like in F, cached", {-7, -7.2, now, celsiusAir}, true, true, true, true, 39, TemperatureBasis {true, true},
            false},
        {"a placeholder", {72, 72.0, std::nullopt, std::nullopt}, false, true, false, false, 72, std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The record is a minute old, so its age does not keep it out and its kind decides the
        // row.
        clock.set(now - 60);
        domain.saveWeatherCache(4.0, false, row.cacheFeelsLike);
        clock.set(now);
        // The automatic unit is switched off, as it would otherwise override the Fahrenheit choice
        // of the row.
        ASSERT_TRUE(domain.defaults().setBool(key::autoUnit, false));
        ASSERT_TRUE(domain.defaults().setBool(key::useFahrenheit, row.chooseFahrenheit));
        ASSERT_TRUE(domain.defaults().setBool(key::showFeelsLike, row.chooseFeelsLike));
        WeatherState weather = row.held;

        EXPECT_EQ(domain.followChosenBasis(weather), row.changed);
        EXPECT_EQ(weather.currentTemperature, row.shown);
        EXPECT_EQ(weather.currentTemperatureRaw.has_value(), row.shown.has_value());
        EXPECT_EQ(weather.basis, row.basis);
        // Conversion keeps the arrival time, because it is still the same reading. A value taken
        // from the cache or given up loses it. The placeholder has none before or after, so the
        // two compare equal.
        EXPECT_EQ(weather.weatherReceivedTime == row.held.weatherReceivedTime, row.keepsArrival);
    }
}

TEST_F(SettingsDomainTest, AnAdoptedCacheSaysItsUnitAndKind)
{
    writeCache(19.0, true, 60);
    ASSERT_TRUE(domain.defaults().setBool(key::autoUnit, false));
    ASSERT_TRUE(domain.defaults().setBool(key::useFahrenheit, false));
    WeatherState weather;
    domain.loadCachedWeatherIfAvailable(weather);
    EXPECT_EQ(weather.currentTemperature, -7);
    // The basis names the unit after conversion, not the one in the record: 19 °F was stored and
    // -7 °C is held. followChosenBasis relies on this to convert from the right unit later.
    EXPECT_EQ(weather.basis, (TemperatureBasis {.fahrenheit = false, .feelsLike = false}));
}

TEST_F(SettingsDomainTest, IgnoredCacheIsNotRemoved)
{
    // 20000 s is well past the three-hour limit, so the record is certain to be ignored.
    writeCache(5, false, 20000);
    WeatherState weather;
    domain.loadCachedWeatherIfAvailable(weather);
    EXPECT_TRUE(domain.defaults().hasObject(key::cachedTempRaw));
}

TEST_F(SettingsDomainTest, ClearWeatherCacheRemovesTheRecordAndTheViewsValue)
{
    writeCache(5, false, 0, oslo);
    // A setting outside the record is stored as a witness that clearing takes the cache keys and
    // not the whole store.
    ASSERT_TRUE(domain.defaults().setBool(key::ambientMode, true));
    WeatherState weather {
        .currentTemperature = 5, .currentTemperatureRaw = 5.1, .weatherReceivedTime = now, .basis = std::nullopt};
    domain.clearWeatherCache(weather);
    for (const char* cacheKey : weatherCacheKeys)
        EXPECT_FALSE(domain.defaults().hasObject(cacheKey)) << cacheKey;
    EXPECT_TRUE(domain.defaults().hasObject(key::ambientMode));
    EXPECT_FALSE(weather.currentTemperature || weather.currentTemperatureRaw || weather.weatherReceivedTime);
}

TEST_F(SettingsDomainTest, SaveWeatherCacheWritesTheRecord)
{
    // The raw value is stored unrounded and in the unit it was given, with that unit and its kind
    // beside it. The time is not passed in; it comes from the domain's clock.
    domain.saveWeatherCache(-3.25, true, true);
    EXPECT_EQ(domain.defaults().object(key::cachedTempRaw), SettingsValue(-3.25));
    EXPECT_EQ(domain.defaults().object(key::cachedTempIsFahrenheit), SettingsValue(true));
    EXPECT_EQ(domain.defaults().object(key::cachedTempIsFeelsLike), SettingsValue(true));
    EXPECT_EQ(domain.defaults().object(key::cachedTempTime), SettingsValue(now));
}

TEST(WholeDegrees, RoundsHalvesAwayFromZero)
{
    // The negative halves tell this rounding from others: adding 0.5 and rounding down would turn
    // -12.5 into -12, and rounding halves to even would turn -0.5 into 0.
    const std::pair<double, int> rows[] = {{21.5, 22}, {-0.5, -1}, {21.4, 21}, {-12.5, -13}, {0.49, 0}, {-0.4, 0}};
    for (const auto& [raw, shown] : rows)
        EXPECT_EQ(wholeDegrees(raw), shown) << raw;
}

// Answers with a fixed screen arrangement, so the dual monitor rule can be tried without real
// monitors. An empty window screen stands for a view that is on no known screen.
class FixedScreens : public ScreenEnvironment {
public:
    FixedScreens(std::optional<std::string> window, std::vector<std::string> all)
        : m_window(std::move(window))
        , m_all(std::move(all))
    {}
    std::optional<std::string> windowScreen() const override { return m_window; }
    std::vector<std::string> screens() const override { return m_all; }

private:
    std::optional<std::string> m_window;
    std::vector<std::string> m_all;
};

TEST_F(SettingsDomainTest, DualMonitorShowsTheClockOffThePrimaryScreen)
{
    // The first name in the list is the primary screen. The clock shows when the window's screen
    // is known and is not the first one; with no window or an empty list the temperature stays.
    const struct {
        const char* name;
        FixedScreens screens;
        bool clock;
    } rows[] = {
        {"primary", FixedScreens("DP-1", {"DP-1", "HDMI-1"}), false},
        {"secondary", FixedScreens("HDMI-1", {"DP-1", "HDMI-1"}), true},
        {"no window", FixedScreens(std::nullopt, {"DP-1", "HDMI-1"}), false},
        {"no screens", FixedScreens("HDMI-1", {}), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(domain.dualMonitorShowsClock(row.screens), row.clock) << row.name;
    // The swap reverses the result even where the screen is unknown, so a view without a window
    // then shows the clock.
    ASSERT_TRUE(domain.defaults().setBool(key::dualMonitorSwap, true));
    for (const auto& row : rows)
        EXPECT_EQ(domain.dualMonitorShowsClock(row.screens), !row.clock) << row.name << " swapped";
}

}  // namespace
}  // namespace vesk
