/*
 * Follows a view through the events around its frames: being built, settings changes, a change of
 * screens, new sizes and superviews, and stopping and starting again. Settings stored beforehand
 * are taken up when the view is built; later ones reach it through a notification, in this process
 * or from another. Request counts tell whether an event fetched weather, and opacity tells whether
 * it began the content fade anew. Where a test hands the view to a parent, the parent owns it and
 * the fixture's pointer is empty, so such tests keep the pointer addSubview returns and work on
 * that.
 */
#include "SaverViewHarness.h"

namespace vesk {
namespace {

using LifecycleTest = test::SaverViewHarness;

// With no manual place stored there is nothing to ask the weather for, so the view starts the
// location service once and sends no request. Two blank cells hold the layout, and the host stays
// hidden.
TEST_F(LifecycleTest, ANewViewOnAnEmptyDomainWaitsWithTwoEmptyCellsAndLocates)
{
    makeView();

    EXPECT_FALSE(view->isClockMode());
    EXPECT_EQ(shownCharacters(), "  ");
    EXPECT_TRUE(view->degreeView()->isHidden());
    EXPECT_TRUE(view->contentHost().isHidden());
    EXPECT_EQ(view->contentHost().alpha(), 0);
    EXPECT_EQ(view->lastManualLocationKey(), "");
    EXPECT_TRUE(view->contextMenu().empty());
    EXPECT_EQ(locationService().starts, 1);
    EXPECT_EQ(requestCount(), 0u);
    EXPECT_DOUBLE_EQ(view->animationTimeInterval(), 1.0 / 30);
    // Nothing was attempted: the frames wait for the device and retry nothing.
    runFramesUntil(31);
    EXPECT_EQ(locationService().starts, 1);
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(LifecycleTest, AFreshCacheIsShownInTheFirstLayout)
{
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    makeView();

    // The cached 21.6 is shown rounded, before a frame has run. The cache does not replace the
    // fetch: one request goes out all the same.
    EXPECT_EQ(shownCharacters(), "22");
    EXPECT_FALSE(view->degreeView()->isHidden());
    // The key is the place with two decimals for each coordinate; ManualPlaceChange shows what
    // depends on it.
    EXPECT_EQ(view->lastManualLocationKey(), "59.91,10.75");
    EXPECT_EQ(requestCount(), 1u);
}

TEST_F(LifecycleTest, ThePreviewShowsAMildDayAtOnceAndOffersTheUnits)
{
    // With the automatic unit off the stored choice decides, so the sample value is 22 °C and not
    // 72 °F, wherever the test runs.
    ASSERT_TRUE(store().setBool(key::autoUnit, false));
    ASSERT_TRUE(store().setBool(key::useFahrenheit, false));
    makeView(true);
    view->startAnimation();

    EXPECT_EQ(shownCharacters(), "22");
    EXPECT_EQ(view->weather().currentTemperatureRaw, 22.0);
    // Full opacity right after the start and before a frame: a preview skips the wait and the
    // fade.
    EXPECT_EQ(view->currentContentOpacity(), 1);
    EXPECT_FALSE(view->contentHost().isHidden());
    EXPECT_EQ(view->contentHost().alpha(), 1);
    ASSERT_EQ(view->contextMenu().size(), 4u);
    EXPECT_EQ(view->contextMenu()[0].title, "°F (Fahrenheit)");
    EXPECT_EQ(view->contextMenu()[1].title, "°C (Celsius)");
    EXPECT_TRUE(view->contextMenu()[2].isSeparator());
    EXPECT_EQ(view->contextMenu()[3].title, "Preferences…");
}

TEST_F(LifecycleTest, TheUnitMenuSwitchesThisViewOnlyAndRefetches)
{
    setManualPlace(test::oslo);
    makeView(true);
    // The first fetch has failed: a request of the same unit is out no more.
    failWeather();
    const std::size_t before = requestCount();

    // Picking a unit also switches the automatic choice off, so the stored unit takes effect. The
    // value has to come in the new unit, hence one more request for each pick.
    view->contextMenu()[0].action();
    EXPECT_FALSE(store().boolForKey(key::autoUnit));
    EXPECT_TRUE(store().boolForKey(key::useFahrenheit));
    EXPECT_TRUE(view->settings().effectiveUseFahrenheit());
    EXPECT_EQ(requestCount(), before + 1);

    view->contextMenu()[1].action();
    EXPECT_FALSE(store().boolForKey(key::useFahrenheit));
    EXPECT_EQ(requestCount(), before + 2);
    // Nothing is posted to other processes, so views there are not told of the pick.
    EXPECT_TRUE(fakes.distributedNotifications.posted.empty());
}

// A view that shows a live temperature and has faded it in.
class SettledView : public LifecycleTest {
protected:
    // The place is set before the view is built, so that the first request goes out at once. The
    // answer at 0 s lets the content fade end at 2 s, and 3 s is past it. A failed ASSERT in SetUp
    // keeps the test body from running on a view that never settled.
    void SetUp() override
    {
        setManualPlace(test::oslo);
        makeView();
        view->startAnimation();
        frameAt(0);
        answerTemperature(18);
        runFramesUntil(3);
        ASSERT_EQ(view->currentContentOpacity(), 1);
        ASSERT_EQ(requestCount(), 1u);
    }
};

TEST_F(SettledView, AThemeOnlyChangeDoesNotFetchButFadesInAgain)
{
    ASSERT_TRUE(store().setString(key::selectedTheme, "Ocean"));
    ASSERT_TRUE(store().setString(key::bgColor, "#FF001020"));
    // Storing alone tells the view nothing; the notification makes it read the settings again.
    fakes.notifications.post(SettingsDomain::settingsChangedNotification);

    // Place and unit are unchanged and a temperature is there, so the value 18 stays and only the
    // look is laid out again, with the fade starting from 0.
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(view->currentContentOpacity(), 0);
    EXPECT_TRUE(view->contentHost().isHidden());
    EXPECT_EQ(shownCharacters(), "18");
    EXPECT_TRUE(view->needsDisplay());

    // The new fade counts from the change, not from the start of the animation: half-way is 0.5 +
    // 0.75 s later, the end 2 s later.
    const double changedAt = secondsSinceStart();
    runFramesUntil(changedAt + 1.25);
    EXPECT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);
    runFramesUntil(changedAt + 2);
    EXPECT_EQ(view->currentContentOpacity(), 1);
}

struct PlaceMove {
    const char* name;
    Coordinate to;
    bool refetches;
};

// The keys decide, not the distance: 59.91 to 59.92 gives another key and so a second request,
// while a notification with the same place leaves the count at one.
class ManualPlaceChange : public SettledView, public testing::WithParamInterface<PlaceMove> {};

TEST_P(ManualPlaceChange, RefetchesWhenTheKeyOfThePlaceChangesHoweverSmallTheMove)
{
    setManualPlace(GetParam().to);
    // Delivered on the distributed centre, as if another process had changed the place.
    fakes.distributedNotifications.deliver(SettingsDomain::settingsChangedNotification);

    EXPECT_EQ(requestCount(), GetParam().refetches ? 2u : 1u);
    EXPECT_EQ(view->lastManualLocationKey(), GetParam().refetches ? "59.92,10.75" : "59.91,10.75");
}

INSTANTIATE_TEST_SUITE_P(Moves, ManualPlaceChange,
    testing::Values(PlaceMove {"samePlace", test::oslo, false}, PlaceMove {"oneHundredthNorth", {59.92, 10.75}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, WithoutATemperatureEverySettingsChangeFetches)
{
    setManualPlace(test::oslo);
    makeView();
    // The failure ends the first request, so the one counted below is new. The place has not
    // changed; the missing temperature alone is the reason to fetch.
    failWeather();
    fakes.notifications.post(SettingsDomain::settingsChangedNotification);
    EXPECT_EQ(requestCount(), 2u);
}

TEST_F(LifecycleTest, NotifySettingsChangedReachesThisProcessAndEveryOther)
{
    makeView();
    // Built on the same services as the fixture's view, so both listen on the same two centres.
    auto other = std::make_unique<VeskView>(test::screenFrame, false, services);
    int localReceipts = 0;
    fakes.notifications.addObserver(SettingsDomain::settingsChangedNotification, this, [&] { ++localReceipts; });
    ASSERT_TRUE(store().setString(key::displayMode, "clock"));

    view->notifySettingsChanged();
    EXPECT_EQ(localReceipts, 1);
    // One post on each centre: the local observer ran once, and the distributed centre recorded a
    // single name.
    EXPECT_EQ(fakes.distributedNotifications.posted, (std::vector<std::string> {SettingsDomain::settingsChangedNotification}));
    EXPECT_TRUE(view->isClockMode());
    EXPECT_TRUE(other->isClockMode());

    // A view that is gone no longer listens on either centre.
    other.reset();
    ASSERT_TRUE(store().setString(key::displayMode, "temperature"));
    // Both centres are used, because an observer left on either would call into the destroyed
    // view.
    fakes.distributedNotifications.deliver(SettingsDomain::settingsChangedNotification);
    fakes.notifications.post(SettingsDomain::settingsChangedNotification);
    EXPECT_FALSE(view->isClockMode());
    // The observer's lambda refers to localReceipts, a local of this test, while the centre
    // belongs to the fixture and lives longer. It is removed before that reference dangles.
    fakes.notifications.removeObserver(this);
}

struct DualMonitorCase {
    const char* name;
    std::size_t screenCount;
    std::size_t screenIndex;
    bool swap;
    bool showsClock;
};

class DualMonitor : public LifecycleTest, public testing::WithParamInterface<DualMonitorCase> {};

TEST_P(DualMonitor, ThePrimaryScreenShowsTheTemperatureUnlessSwapped)
{
    const auto& row = GetParam();
    ASSERT_TRUE(store().setString(key::displayMode, "dualmonitor"));
    ASSERT_TRUE(store().setBool(key::dualMonitorSwap, row.swap));
    std::vector<ScreenInfo> screens {{"primary", test::screenFrame}, {"second", {2560, 0, 2560, 1440}}};
    // Cuts the list down to the primary for the cases with one screen.
    screens.resize(row.screenCount);
    makeView();
    showInWindow(test::screenFrame, screens, row.screenIndex);
    view->startAnimation();
    frameAt(0);

    EXPECT_EQ(view->shouldShowClockForCurrentMode(), row.showsClock);
    EXPECT_EQ(view->isClockMode(), row.showsClock);
}

// The clock shows when exactly one of two things holds: the screen is not the primary, or the
// sides are swapped. The second screen swapped has both and shows the temperature; a single
// swapped screen has only the swap and shows the clock.
INSTANTIATE_TEST_SUITE_P(Screens, DualMonitor,
    testing::Values(DualMonitorCase {"oneScreen", 1, 0, false, false}, DualMonitorCase {"oneScreenSwapped", 1, 0, true, true},
        DualMonitorCase {"primaryOfTwo", 2, 0, false, false}, DualMonitorCase {"secondOfTwo", 2, 1, false, true},
        DualMonitorCase {"secondOfTwoSwapped", 2, 1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The window stays on the screen it covers; which one is the primary changes.
TEST_F(LifecycleTest, ADualMonitorViewTakesTheSideOfItsScreenWhenTheScreensChange)
{
    ASSERT_TRUE(store().setString(key::displayMode, "dualmonitor"));
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    const ScreenInfo left {"left", test::screenFrame};
    const ScreenInfo right {"right", {2560, 0, 2560, 1440}};
    makeView();
    // The primary is the first in the list. Here that is the right screen, so the window on the
    // left one, at index 1, is on the clock side.
    showInWindow(test::screenFrame, {right, left}, 1);
    view->startAnimation();
    frameAt(0);
    ASSERT_TRUE(view->isClockMode());

    // Rearranging changes only what the window reports; the view picks its side again in
    // screensDidChange. Left is now first, and the cached 21.6 shows as 22.
    window->rearrangeScreens({left, right}, 0);
    view->screensDidChange();
    EXPECT_FALSE(view->isClockMode());
    EXPECT_EQ(shownCharacters(), "22");

    // When the other screen goes away, the remaining one is still the primary and keeps the
    // temperature.
    window->rearrangeScreens({left}, 0);
    view->screensDidChange();
    EXPECT_FALSE(view->isClockMode());

    window->rearrangeScreens({right, left}, 1);
    view->screensDidChange();
    EXPECT_TRUE(view->isClockMode());
}

struct ModeCase {
    const char* name;
    const char* displayMode;
    bool showsClock;
};

class DisplayModes : public LifecycleTest, public testing::WithParamInterface<ModeCase> {};

// No window and no frame is involved: the side is settled while the view is built. A mode text the
// view does not know counts as temperature.
TEST_P(DisplayModes, DecideTheSideOfEveryView)
{
    ASSERT_TRUE(store().setString(key::displayMode, GetParam().displayMode));
    makeView();
    EXPECT_EQ(view->shouldShowClockForCurrentMode(), GetParam().showsClock);
    EXPECT_EQ(view->isClockMode(), GetParam().showsClock);
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayModes,
    testing::Values(ModeCase {"temperature", "temperature", false}, ModeCase {"clock", "clock", true},
        ModeCase {"alternatingStartsWithTheTemperature", "alternating", false},
        ModeCase {"unknownTextIsTemperature", "weather", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ThePreviewNeverResizesToItsSuperview)
{
    View parent({0, 0, 1000, 600});
    makeView(true, {0, 0, 320, 200});
    VeskView* preview = parent.addSubview(std::move(view));
    EXPECT_EQ(preview->frame(), (Rect {0, 0, 320, 200}));
    // The host covers the bounds exactly, at origin 0, because a preview has no drift offset.
    EXPECT_EQ(preview->contentHost().frame(), preview->bounds());
}

TEST_F(LifecycleTest, InASuperviewTheViewTakesItsBounds)
{
    View parent({0, 0, 1920, 1080});
    makeView();
    // Being added is enough to resize a saver: it was built at the screen's size and takes the
    // parent's 1920 × 1080 at once.
    VeskView* saver = parent.addSubview(std::move(view));
    EXPECT_EQ(saver->frame(), (Rect {0, 0, 1920, 1080}));
    // The new size takes the drift offset for it at once.
    EXPECT_EQ(saver->contentHost().frame(), (Rect {saver->driftOffset(FrameTime::of(clock)), saver->bounds().size}));
}

TEST_F(LifecycleTest, AWindowSmallerThanItsScreenIsGrownToIt)
{
    makeView(false, {0, 0, 1280, 720});
    View parent({0, 0, 1280, 720});
    VeskView* saver = parent.addSubview(std::move(view));
    test::FakeWindow host({0, 0, 1280, 720}, {{"primary", test::screenFrame}});
    // Showing the parent grows the window to its screen, and the new size passes down through the
    // parent to the saver.
    host.show(parent);

    EXPECT_EQ(host.frame(), test::screenFrame);
    EXPECT_EQ(saver->frame().size, test::screenFrame.size);
    EXPECT_EQ(saver->contentHost().frame(), (Rect {saver->driftOffset(FrameTime::of(clock)), saver->bounds().size}));
}

struct ResizeCase {
    const char* name;
    bool withTemperature;
    double opacity;
    bool hidden;
};

class ResizeKeepsOpacity : public LifecycleTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeKeepsOpacity, ReLaysOutAtTheSameContentOpacity)
{
    setManualPlace(test::oslo);
    if (GetParam().withTemperature)
        cacheTemperature(21.6, test::oslo);
    View parent(test::screenFrame);
    makeView();
    VeskView* saver = parent.addSubview(std::move(view));
    saver->startAnimation();
    // Marks weather as arrived without giving a value, so the content fade runs in this case too
    // and both rows reach one half.
    if (!GetParam().withTemperature)
        saver->noteLiveWeatherArrived();
    // The fixture's pointer is empty after the move, so clock and frame are stepped by hand. 1.25
    // s is the middle of the fade.
    clock.advance(1.25);
    saver->animateOneFrame();
    ASSERT_NEAR(saver->currentContentOpacity(), 0.5, 1e-9);

    parent.setFrameSize({1920, 1080});
    EXPECT_EQ(saver->frame().size, (Size {1920, 1080}));
    EXPECT_EQ(saver->contentHost().frame(), (Rect {saver->driftOffset(FrameTime::of(clock)), saver->bounds().size}));
    // A new layout keeps the opacity it finds when there is a temperature. Without one there is
    // nothing to show, so the content goes back to hidden at 0.
    EXPECT_NEAR(saver->currentContentOpacity(), GetParam().opacity, 1e-9);
    EXPECT_EQ(saver->contentHost().isHidden(), GetParam().hidden);
    // The right edge of the last cell lies within the new width, so the cells were laid out again
    // and did not keep their old places.
    EXPECT_LE(saver->digitViews().back()->frame().maxX(), 1920);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeKeepsOpacity,
    testing::Values(ResizeCase {"temperatureShown", true, 0.5, false}, ResizeCase {"noTemperatureIsHidden", false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ASizeChangeDropsTheHintUntilTheFrameLoopShowsItAgain)
{
    makeView();
    view->startAnimation();
    frameAt(0);
    runFramesUntil(10.5);
    ASSERT_NE(view->noWeatherHintLabel(), nullptr);

    // The label was placed for the old size, so the new layout drops it, and the next frame makes
    // it again. At 1080 high it stands at 108, a tenth of the height.
    view->setFrameSize({1920, 1080});
    EXPECT_EQ(view->noWeatherHintLabel(), nullptr);
    EXPECT_TRUE(view->needsDisplay());

    frameAt(11);
    ASSERT_NE(view->noWeatherHintLabel(), nullptr);
    EXPECT_EQ(view->noWeatherHintLabel()->frame().origin.y, 108);
}

TEST_F(LifecycleTest, StartingAgainWithoutAValueWaitsForTheWeatherAgain)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    view->noteLiveWeatherArrived();
    runFramesUntil(2);
    ASSERT_EQ(view->currentContentOpacity(), 1);

    view->stopAnimation();
    view->startAnimation();
    // The restart forgets the earlier arrival because no value came with it. Had it been kept, the
    // content would be whole again at 4 s, two seconds after the restart.
    EXPECT_FALSE(view->weather().weatherReceivedTime);
    runFramesUntil(4);
    EXPECT_TRUE(view->contentHost().isHidden());
    // With a manual place there is nothing to locate.
    EXPECT_EQ(locationService().starts, 0);
}

}  // namespace
}  // namespace vesk
