/*
 * Checks the options window as a whole: its layout, how stored settings fill the controls, what a
 * changed control stores and sets off, and how the window is shown and ended. Tests store settings
 * first, open the window through the harness and find controls by their visible labels, so a
 * changed label breaks them. A change can make this view ask for the weather again, tell the other
 * savers at once, or do both. Changes that do not announce themselves reach the other savers when
 * the window ends.
 */
#include "OptionsSheetHarness.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/Theme.h"
#include "support/SqliteWriteLock.h"

#include <functional>

namespace vesk::test {
namespace {

using OptionsSheetTest = OptionsSheetHarness;

// Compares whole lists, so a row or text that is added, missing or moved fails the test.
TEST_F(OptionsSheetTest, TheWindowHasItsTextsRowsAndPreviewInOrder)
{
    const FakeOptionsWindow& window = openSheet();
    EXPECT_EQ(window.title, "vesk° Preferences");
    EXPECT_EQ(window.texts,
        (std::vector<std::string> {"vesk°", "Temperature and clock for your idle screen", "DISPLAY", "WEATHER", "APPEARANCE",
            "Weather by MET Norway and the US National Weather Service. City search by OpenStreetMap."}));
    ASSERT_TRUE(window.previewSize);
    EXPECT_EQ(*window.previewSize, (Size {180, 100}));
    // Opening draws the preview once; later tests count further drawings from there.
    EXPECT_EQ(window.preview.imagesSet, 1);
    EXPECT_FALSE(window.preview.picture.fills.empty());

    std::vector<std::string> labels;
    // A row without a label goes by the title of its first check box. The "" after "Your city:" is
    // a row that has neither.
    for (const auto& row : window.rows)
        labels.push_back(row->label.empty() && !row->checkBoxes.empty() ? row->checkBoxes.front()->title : row->label);
    EXPECT_EQ(labels,
        (std::vector<std::string> {"Display Mode:", "Swap screens (clock ↔ temperature)", "24-Hour Clock", "Your city:", "",
            "Use my internet's rough location if needed", "Auto-detect (US→°F, elsewhere→°C)", "Unit:", "Show Feels Like",
            "Theme:", "Font:", "Color by Temperature", "Background:", "Font Color:", "Ambient Breathing Mode",
            "Protect my screen from burn-in"}));
    EXPECT_EQ(window.popUp("Display Mode:").titles,
        (std::vector<std::string> {"Temperature", "Clock", "Temperature + Clock", "Dual Monitor"}));
    EXPECT_EQ(window.popUp("Unit:").titles, (std::vector<std::string> {"°F (Fahrenheit)", "°C (Celsius)"}));
    EXPECT_EQ(window.popUp("Theme:").titles, (std::vector<std::string> {"Classic", "Amber", "Arctic", "Blood Moon", "Matrix"}));
    EXPECT_EQ(window.cityField().placeholder, "City name");
    ASSERT_EQ(window.row("Your city:").buttons.size(), 1u);
    EXPECT_EQ(window.row("Your city:").buttons.front()->title(), "Set");
    // The notice is part of the window from the start but hidden, so its presence and its
    // visibility are checked separately.
    ASSERT_TRUE(window.updateNotice);
    EXPECT_TRUE(window.updateNotice->isHidden());
    ASSERT_TRUE(window.done);
    EXPECT_EQ(window.done->title(), "Done");
}

// A stored value of nullopt leaves the key out altogether, which is a different case from a value
// that is not recognised.
struct ModeRow {
    const char* name;
    std::optional<std::string> stored;
    std::string selected;
    bool swapEnabled;
};

class DisplayModeSelection : public OptionsSheetHarness, public testing::WithParamInterface<ModeRow> {};

TEST_P(DisplayModeSelection, SelectsTheTitleAndDimsTheSwapRowOutsideDualMonitor)
{
    // Stored before the window is opened, because the pop-up takes its selection from the settings
    // while it is built.
    if (GetParam().stored) {
        ASSERT_TRUE(store().setString(key::displayMode, *GetParam().stored));
    }
    const FakeOptionsWindow& window = openSheet();
    EXPECT_EQ(window.popUp("Display Mode:").selectedTitle(), GetParam().selected);
    EXPECT_EQ(window.checkBox("Swap screens (clock ↔ temperature)").isEnabled(), GetParam().swapEnabled);
    EXPECT_DOUBLE_EQ(window.rowOfCheckBox("Swap screens (clock ↔ temperature)").alpha(), GetParam().swapEnabled ? 1.0 : 0.4);
}

// Stored words and titles differ: "alternating" is shown as "Temperature + Clock". An unknown word
// such as "sideways" falls back to "Temperature", as a missing key does.
INSTANTIATE_TEST_SUITE_P(Stored, DisplayModeSelection,
    testing::Values(ModeRow {"absent", std::nullopt, "Temperature", false}, ModeRow {"clock", "clock", "Clock", false},
        ModeRow {"alternating", "alternating", "Temperature + Clock", false},
        ModeRow {"dualmonitor", "dualmonitor", "Dual Monitor", true}, ModeRow {"unknown", "sideways", "Temperature", false}),
    [](const auto& info) { return std::string(info.param.name); });

// One control changed by the user: what is stored, and whether this view refetched and every
// saver was told.
struct ActionRow {
    const char* name;
    // Finds its control by label and works it as the user would, so the row covers the path from
    // the control to the store.
    std::function<void(FakeOptionsWindow&)> act;
    const char* key;
    SettingsValue stored;
    // True when the number of weather requests grows during the action; how many are sent is left
    // open.
    bool refetches;
    // False for settings that the other savers hear of when the window ends.
    bool notifies;
};

class ControlAction : public OptionsSheetHarness, public testing::WithParamInterface<ActionRow> {};

// Compares counts taken after opening with those after the action, so requests sent while the view
// starts are left out.
TEST_P(ControlAction, WritesItsKeyAndRefetchesOrNotifies)
{
    // A fixed place gives the view somewhere to ask the weather for.
    setManualPlace(osloCentre);
    FakeOptionsWindow& window = openSheet();
    // With a value shown and the place unchanged, the view's own reload does not refetch.
    view->weather().currentTemperature = 5;
    // Set by hand, with the first request still unanswered. The unit row does ask again here,
    // while the later unit test, where a real answer has arrived, expects no further request.
    view->weather().currentTemperatureRaw = 5.0;
    const std::size_t fetchesBefore = weatherRequests();
    const std::size_t notificationsBefore = notifications();

    GetParam().act(window);

    // Compares type as well as value: a check box must store a boolean and a colour its hex text.
    EXPECT_EQ(store().object(GetParam().key), GetParam().stored);
    EXPECT_EQ(weatherRequests() > fetchesBefore, GetParam().refetches);
    EXPECT_EQ(notifications() > notificationsBefore, GetParam().notifies);
}

// All four parts differ, so mixing up two of them would change the hex text.
const Color pickedColor {0.2, 0.4, 0.6, 0.5};

// Starts from an empty store, so a click stores the opposite of the default: auto-detect and
// burn-in protection are on and become false, the other check boxes are off and become true. The
// unit is chosen while auto-detect is on and its pop-up disabled; the fake passes the choice on
// all the same. Display mode and swap both refetch and notify, the unit and feels-like settings
// just refetch, and the rest just notify.
INSTANTIATE_TEST_SUITE_P(Table, ControlAction,
    testing::Values(ActionRow {"displayMode", [](auto& w) { w.popUp("Display Mode:").choose("Dual Monitor"); }, key::displayMode,
                        SettingsValue(std::string("dualmonitor")), true, true},
        ActionRow {"dualMonitorSwap", [](auto& w) { w.checkBox("Swap screens (clock ↔ temperature)").click(); },
            key::dualMonitorSwap, SettingsValue(true), true, true},
        ActionRow {"clock24", [](auto& w) { w.checkBox("24-Hour Clock").click(); }, key::use24HourClock, SettingsValue(true),
            false, true},
        ActionRow {"ipFallback", [](auto& w) { w.checkBox("Use my internet's rough location if needed").click(); },
            key::useIpLocationFallback, SettingsValue(true), false, true},
        ActionRow {"autoUnit", [](auto& w) { w.checkBox("Auto-detect (US→°F, elsewhere→°C)").click(); }, key::autoUnit,
            SettingsValue(false), true, false},
        ActionRow {"unit", [](auto& w) { w.popUp("Unit:").choose("°F (Fahrenheit)"); }, key::useFahrenheit, SettingsValue(true),
            true, false},
        ActionRow {"feelsLike", [](auto& w) { w.checkBox("Show Feels Like").click(); }, key::showFeelsLike, SettingsValue(true),
            true, false},
        ActionRow {"theme", [](auto& w) { w.popUp("Theme:").choose("Amber"); }, key::selectedTheme,
            SettingsValue(std::string("Amber")), false, true},
        ActionRow {"font", [](auto& w) { w.popUp("Font:").choose("SF Mono"); }, key::fontName,
            SettingsValue(std::string("SF Mono")), false, true},
        ActionRow {"colorByTemperature", [](auto& w) { w.checkBox("Color by Temperature").click(); }, key::colorByTemperature,
            SettingsValue(true), false, true},
        ActionRow {"bgColor", [](auto& w) { w.colorWell("Background:").choose(pickedColor); }, key::bgColor,
            SettingsValue(pickedColor.toHex()), false, true},
        ActionRow {"fontColor", [](auto& w) { w.colorWell("Font Color:").choose(pickedColor); }, key::fontColor,
            SettingsValue(pickedColor.toHex()), false, true},
        ActionRow {"ambient", [](auto& w) { w.checkBox("Ambient Breathing Mode").click(); }, key::ambientMode,
            SettingsValue(true), false, true},
        ActionRow {"burnInDrift", [](auto& w) { w.checkBox("Protect my screen from burn-in").click(); }, key::burnInDrift,
            SettingsValue(false), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored time is a number of minutes, while titles and selection are the texts of the pop-up.
struct IdleTimeRow {
    const char* name;
    std::optional<double> stored;
    std::vector<std::string> titles;
    std::string selected;
};

class StartAfter : public OptionsSheetTest, public testing::WithParamInterface<IdleTimeRow> {};

// Where vesk-idle starts the saver, the window offers how long the session waits; the choice is
// stored and told to the running savers' watcher like a look setting.
TEST_P(StartAfter, OffersTheMinutesWithTheStoredOneChosenAndStoresAChoice)
{
    if (GetParam().stored) {
        ASSERT_TRUE(store().setDouble(key::idleMinutes, *GetParam().stored));
    }
    // Must be set before openSheet(): the row exists when this says yes, and the window's rows are
    // made on opening.
    services.idleWatcherStartsTheSaver = [] { return true; };
    FakeOptionsWindow& window = openSheet();
    FakePopUp& minutes = window.popUp("Start after:");
    EXPECT_EQ(minutes.titles, GetParam().titles);
    EXPECT_EQ(minutes.selectedTitle(), GetParam().selected);

    const std::size_t notificationsBefore = notifications();
    // "10 minutes" is offered in both rows and selected in neither, so the choice is a change each
    // time.
    minutes.choose("10 minutes");

    // The title is turned back into a number: 10.0 is stored, not the text "10 minutes".
    EXPECT_EQ(store().object(key::idleMinutes), SettingsValue(10.0));
    EXPECT_GT(notifications(), notificationsBefore);
}

// With nothing stored, 5 minutes is selected. A stored 7 is not among the usual choices, so it is
// added in its place between 5 and 10 and not rounded to a neighbour.
INSTANTIATE_TEST_SUITE_P(Rows, StartAfter,
    testing::Values(
        IdleTimeRow {"byDefault", std::nullopt,
            {"1 minute", "2 minutes", "3 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes", "60 minutes"},
            "5 minutes"},
        IdleTimeRow {"aStoredTimeOfNoChoice", 7.0,
            {"1 minute", "2 minutes", "3 minutes", "5 minutes", "7 minutes", "10 minutes", "15 minutes", "30 minutes",
                "60 minutes"},
            "7 minutes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves the service answer as the harness makes it, so this is the counterpart of the test above,
// which switches the row on.
TEST_F(OptionsSheetTest, UnderXScreenSaverThereIsNoStartAfterRow)
{
    const FakeOptionsWindow& window = openSheet();
    for (const auto& row : window.rows)
        EXPECT_NE(row->label, "Start after:");
}

// Another process holds the settings' write lock: the window says so, and the value waits for
// the end, when it is stored.
TEST_F(OptionsSheetTest, AWriteThatWasNotStoredIsSaidAndStoredWhenTheWindowEnds)
{
    // Opened before the lock is taken, so the click is the write that gets blocked and not
    // something done on opening.
    FakeOptionsWindow& window = openSheet();
    {
        // Holds the lock on the settings file until the end of this block; the checks inside
        // depend on it being held.
        const test::SqliteWriteLock otherProcess(sandbox.suitePath("app.vesk.vesk"));
        window.checkBox("24-Hour Clock").click();

        // rfind with position 0 looks at the start of the text alone, so the message may go on
        // after the database's own words.
        EXPECT_EQ(window.statusLine().text().rfind("Couldn't save this setting: database is locked", 0), 0u)
            << window.statusLine().text();
        // False because the lock is still held: the value could not be written and goes on
        // waiting.
        EXPECT_FALSE(view->settings().storeWaitingWrites());
    }

    // The same call succeeds once the block has released the lock. It would fail here if the value
    // had been dropped after the first attempt.
    EXPECT_TRUE(view->settings().storeWaitingWrites());
    // Reads through a newly opened suite, which shows that the value reached the file and not just
    // the view's memory.
    EXPECT_EQ(SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"))->object(key::use24HourClock), SettingsValue(true));
}

// The chooser opens apart from its row, so its title has to name the colour in full: "Background
// Color" for the row "Background:".
TEST_F(OptionsSheetTest, EachColourChooserIsTitledAfterTheColourItChooses)
{
    const FakeOptionsWindow& window = openSheet();

    EXPECT_EQ(window.row("Background:").colorChooserTitles, std::vector<std::string> {"Background Color"});
    EXPECT_EQ(window.row("Font Color:").colorChooserTitles, std::vector<std::string> {"Font Color"});
}

TEST_F(OptionsSheetTest, TheStatusLineDescribesTheCityField)
{
    const FakeOptionsWindow& window = openSheet();
    const TextFieldHandle* cityField = window.row("Your city:").textFields.front().get();

    // Collects from all rows, so the comparison also shows that no second field is described.
    // Pointers are compared, which makes it the very same field and not one that looks alike.
    std::vector<const TextFieldHandle*> described;
    for (const auto& row : window.rows)
        described.insert(described.end(), row->describedFields.begin(), row->describedFields.end());
    EXPECT_EQ(described, std::vector<const TextFieldHandle*> {cityField});
}

// The row follows the pop-up while the window is open, with no need to reopen it.
TEST_F(OptionsSheetTest, ChoosingDualMonitorEnablesTheSwapRowAndLeavingItDimsIt)
{
    FakeOptionsWindow& window = openSheet();
    // The reference is kept across both mode changes, so the existing check box must be updated,
    // not replaced.
    auto& swap = window.checkBox("Swap screens (clock ↔ temperature)");
    window.popUp("Display Mode:").choose("Dual Monitor");
    EXPECT_TRUE(swap.isEnabled());
    EXPECT_DOUBLE_EQ(window.rowOfCheckBox("Swap screens (clock ↔ temperature)").alpha(), 1.0);
    window.popUp("Display Mode:").choose("Clock");
    EXPECT_FALSE(swap.isEnabled());
    EXPECT_DOUBLE_EQ(window.rowOfCheckBox("Swap screens (clock ↔ temperature)").alpha(), 0.4);
    // The view behind the window has taken the new mode as well, before "Done".
    EXPECT_TRUE(view->isClockMode());
}

// The optional fields are stored when they have a value; the locale stands for the computer's
// measurement system.
struct UnitRow {
    const char* name;
    std::optional<bool> autoUnit;
    std::optional<bool> useFahrenheit;
    MeasurementSystem locale;
    bool autoOn;
    std::string unit;
};

class UnitControls : public OptionsSheetHarness, public testing::WithParamInterface<UnitRow> {};

TEST_P(UnitControls, FollowTheStoredChoiceOrTheMeasurementSystem)
{
    const auto& row = GetParam();
    // Set before the window is opened, because the services ask for it through a lambda that reads
    // this member.
    locale = row.locale;
    if (row.autoUnit) {
        ASSERT_TRUE(store().setBool(key::autoUnit, *row.autoUnit));
    }
    if (row.useFahrenheit) {
        ASSERT_TRUE(store().setBool(key::useFahrenheit, *row.useFahrenheit));
    }
    const FakeOptionsWindow& window = openSheet();
    EXPECT_EQ(window.checkBox("Auto-detect (US→°F, elsewhere→°C)").isOn(), row.autoOn);
    // The pop-up is usable exactly when auto-detect is off, but it shows the unit in use either
    // way.
    EXPECT_EQ(window.popUp("Unit:").isEnabled(), !row.autoOn);
    EXPECT_EQ(window.popUp("Unit:").selectedTitle(), row.unit);
}

// The last two rows show the order of precedence with auto-detect off: without a stored unit the
// US locale gives °F, but a stored false means Celsius even in the US.
INSTANTIATE_TEST_SUITE_P(Stored, UnitControls,
    testing::Values(UnitRow {"nothingStoredMetric", std::nullopt, std::nullopt, MeasurementSystem::Metric, true, "°C (Celsius)"},
        UnitRow {"nothingStoredUS", std::nullopt, std::nullopt, MeasurementSystem::US, true, "°F (Fahrenheit)"},
        UnitRow {"autoOffUnitFollowsLocale", false, std::nullopt, MeasurementSystem::US, false, "°F (Fahrenheit)"},
        UnitRow {"storedCelsiusInUS", false, false, MeasurementSystem::US, false, "°C (Celsius)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Auto-detect is on when nothing is stored, so the first click turns it off and the second on
// again.
TEST_F(OptionsSheetTest, AutoDetectOffEnablesTheUnitPopUp)
{
    FakeOptionsWindow& window = openSheet();
    window.checkBox("Auto-detect (US→°F, elsewhere→°C)").click();
    EXPECT_TRUE(window.popUp("Unit:").isEnabled());
    window.checkBox("Auto-detect (US→°F, elsewhere→°C)").click();
    EXPECT_FALSE(window.popUp("Unit:").isEnabled());
}

// While the temperature decides the colour, a chosen font colour has no use, so its row is faded
// and its well disabled.
TEST_F(OptionsSheetTest, ColourByTemperatureDimsTheFontColourRowAndSwitchingItOffRestoresIt)
{
    ASSERT_TRUE(store().setBool(key::colorByTemperature, true));
    FakeOptionsWindow& window = openSheet();
    EXPECT_DOUBLE_EQ(window.row("Font Color:").alpha(), 0.4);
    EXPECT_FALSE(window.colorWell("Font Color:").isEnabled());

    // The stored value was true, so this click switches the setting off; the row must recover in
    // the open window.
    window.checkBox("Color by Temperature").click();
    EXPECT_DOUBLE_EQ(window.row("Font Color:").alpha(), 1.0);
    EXPECT_TRUE(window.colorWell("Font Color:").isEnabled());
    EXPECT_FALSE(store().boolForKey(key::colorByTemperature));
}

// Choosing a theme writes three keys, and the two wells have to move along or they would show
// colours that are no longer stored.
TEST_F(OptionsSheetTest, MatrixWritesTheThemeAndBothColoursAndMovesBothWells)
{
    FakeOptionsWindow& window = openSheet();
    const int previewsBefore = window.preview.imagesSet;
    window.popUp("Theme:").choose("Matrix");

    const Theme& matrix = allThemes().back();
    // Stops the test if the last theme is another one, since the colours compared below would then
    // be the wrong ones.
    ASSERT_EQ(matrix.name, "Matrix");
    EXPECT_EQ(store().stringForKey(key::selectedTheme), "Matrix");
    EXPECT_EQ(store().stringForKey(key::bgColor), matrix.bgColor.toHex());
    EXPECT_EQ(store().stringForKey(key::fontColor), matrix.fontColor.toHex());
    EXPECT_EQ(window.colorWell("Background:").color().toHex(), matrix.bgColor.toHex());
    EXPECT_EQ(window.colorWell("Font Color:").color().toHex(), matrix.fontColor.toHex());
    // One new picture for the whole choice, although three values were written.
    EXPECT_EQ(window.preview.imagesSet, previewsBefore + 1);
}

// The digits the preview drew, left to right; a minus is a bar, not a digit.
std::string previewDigits(const FakeOptionsWindow& window)
{
    // Joins the texts in the order they were drawn, so "1" and "9" give "19".
    std::string digits;
    for (const auto& text : window.preview.picture.texts)
        digits += text.text;
    return digits;
}

// The unit chosen in the window shows at once in its preview, from the value it holds; a
// running saver of the same process follows when "Done" announces it. Neither asks again.
TEST_F(OptionsSheetTest, AUnitChosenInTheWindowShowsAtOnceAndInEveryViewAfterDone)
{
    setManualPlace(osloCentre);
    ASSERT_TRUE(store().setBool(key::autoUnit, false));
    ASSERT_TRUE(store().setBool(key::useFahrenheit, false));
    FakeOptionsWindow& window = openSheet();
    // A second view, not a preview, built on the same services: it stands for the saver running in
    // the same process.
    VeskView running(Rect {0, 0, 1920, 1080}, false, services);
    // Two views for one place have sent a single request between them, so the one answer below
    // must serve both.
    ASSERT_EQ(weatherRequests(), 1u);
    answerPending([](const std::string&) {
        return ManualHttpClient::answer(200,
            R"({"properties":{"timeseries":[{"data":{"instant":{"details":{)"
            R"("air_temperature":-7.2}}}}]}})");
    });
    // The answer of -7.2 is shown as -7, and the minus is no text, which leaves "7".
    ASSERT_EQ(previewDigits(window), "7");

    window.popUp("Unit:").choose("°F (Fahrenheit)");
    mainQueue.runDue();
    // -7.2 °C is 19.04 °F, shown as 19.
    EXPECT_EQ(previewDigits(window), "19");
    // Still the Celsius value: the choice has been stored, but this view has not been told yet.
    EXPECT_EQ(running.weather().currentTemperature, -7);

    window.done->click();
    EXPECT_EQ(running.weather().currentTemperature, 19);
    // The new unit came from the reading already held; the count is still the one from the start.
    EXPECT_EQ(weatherRequests(), 1u);
}

// Mixes stored and missing keys: the background and two check boxes show what was stored, while
// the font colour and the breathing mode show their defaults.
TEST_F(OptionsSheetTest, TheStoredColoursAndChecksFillTheControls)
{
    ASSERT_TRUE(store().setString(key::bgColor, "#FF112233"));
    ASSERT_TRUE(store().setBool(key::burnInDrift, false));
    ASSERT_TRUE(store().setBool(key::use24HourClock, true));
    const FakeOptionsWindow& window = openSheet();
    EXPECT_EQ(window.colorWell("Background:").color().toHex(), "#FF112233");
    EXPECT_EQ(window.colorWell("Font Color:").color().toHex(), "#FFFFFFFF");
    EXPECT_FALSE(window.checkBox("Protect my screen from burn-in").isOn());
    EXPECT_TRUE(window.checkBox("24-Hour Clock").isOn());
    EXPECT_FALSE(window.checkBox("Ambient Breathing Mode").isOn());
}

// A font stored earlier may be gone from the computer; the pop-up must then still have a selection
// that is in its list.
TEST_F(OptionsSheetTest, AFontThatResolvesToNoListedFamilyShowsTheDefault)
{
    ASSERT_TRUE(store().setString(key::fontName, "No Such Family"));
    const FakeOptionsWindow& window = openSheet();
    EXPECT_EQ(window.popUp("Font:").selectedTitle(), "SF Mono");
}

TEST_F(OptionsSheetTest, ASecondRequestReturnsTheSameWindowAndMakesNoSecondOffer)
{
    FakeOptionsWindow& first = openSheet();
    // With no place set and the set-up question not marked as asked, opening the window looks up
    // the rough location once.
    const std::size_t offers = requestsTo(ServiceEndpoints::ipLocation());
    ASSERT_EQ(offers, 1u);
    FakeOptionsWindow& second = openSheet();
    // Compares addresses: asking again while the window is open must return the same object, not a
    // second one like it.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(windows.made.size(), 1u);
    EXPECT_EQ(requestsTo(ServiceEndpoints::ipLocation()), offers);
}

// The clock is moved to just before and just after the limit: 0.29 s brings nothing, and 0.29 +
// 0.02 = 0.31 s activates the window once.
TEST_F(OptionsSheetTest, AWindowTheHostDidNotShowWithinAThirdOfASecondShowsItself)
{
    FakeOptionsWindow& window = openSheet();
    advance(0.29);
    EXPECT_EQ(window.activations, 0);
    advance(0.02);
    EXPECT_EQ(window.activations, 1);
}

TEST_F(OptionsSheetTest, AWindowTheHostShowedIsLeftAsItIs)
{
    FakeOptionsWindow& window = openSheet();
    // Plays the part of the host showing the window, which must happen before the time is up.
    window.visible = true;
    advance(0.31);
    EXPECT_EQ(window.activations, 0);
}

TEST_F(OptionsSheetTest, DoneNotifiesEveryoneAndEndsTheWindow)
{
    setManualPlace(osloCentre);
    FakeOptionsWindow& window = openSheet();
    // Set by hand so that the check after "Done" sees the window being hidden and not one that was
    // never visible.
    window.visible = true;
    window.checkBox("Show Feels Like").click();
    // This setting is not announced when it is changed, so the one notification below comes from
    // "Done".
    ASSERT_EQ(notifications(), 0u);

    window.done->click();
    EXPECT_EQ(notifications(), 1u);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(view->optionsSheet()->configWindow(), nullptr);
    // Lets work queued by the ending window run before a new one is asked for.
    mainQueue.runDue();
    openSheet();
    // The view has let go of the ended window, so the next request makes another instead of
    // returning the old one.
    EXPECT_EQ(windows.made.size(), 2u);
}

// No control was touched, yet one notification is posted: ending the window announces the settings
// whether or not they changed.
TEST_F(OptionsSheetTest, TheCloseButtonEndsTheWindowAsDoneDoes)
{
    FakeOptionsWindow& window = openSheet();
    window.close();
    EXPECT_EQ(notifications(), 1u);
    EXPECT_EQ(view->optionsSheet()->configWindow(), nullptr);
}

TEST_F(OptionsSheetTest, PreferencesInThePreviewMenuOpensAndShowsTheWindow)
{
    // Builds the view without asking for its window, so the menu entry has to make the window
    // itself.
    makeView();
    const auto& menu = view->contextMenu();
    ASSERT_EQ(menu.back().title, "Preferences…");
    menu.back().action();
    ASSERT_EQ(windows.made.size(), 1u);
    EXPECT_TRUE(windows.made.front()->visible);
    // Here the window is shown at once, without the wait that a window handed to the host goes
    // through.
    EXPECT_EQ(windows.made.front()->activations, 1);
}

TEST_F(OptionsSheetTest, AmbientOnRestartsTheFadeTwoSecondsAgoAndOffShowsTheContentInFull)
{
    FakeOptionsWindow& window = openSheet();
    window.checkBox("Ambient Breathing Mode").click();
    ASSERT_TRUE(view->animationStartTime());
    // The clock stands still during the test, so the start can be compared exactly: two seconds
    // before now puts the view two seconds into its fade.
    EXPECT_DOUBLE_EQ(*view->animationStartTime(), clock.monotonic() - 2);

    // Stands for a fade caught halfway. Switching the mode off must bring the content back to full
    // opacity and not leave it at 0.3.
    view->contentHost().setAlpha(0.3);
    window.checkBox("Ambient Breathing Mode").click();
    EXPECT_DOUBLE_EQ(view->currentContentOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(view->contentHost().alpha(), 1.0);
    EXPECT_FALSE(view->contentHost().isHidden());
}

}  // namespace
}  // namespace vesk::test
