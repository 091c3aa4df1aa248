// The installer in the pseudo-locale x-pseudo, whose every translation is the English text in
// brackets: a text shown without going through the translation seam shows without them.
#include "InstallerFlowFixture.h"

#include "platform/runtime/Translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vesk {
namespace {

// How many translated texts `text` is made of, each in its brackets (a value inserted into one
// stays inside them); none when anything but the separators between them lies outside.
std::optional<int> translatedTexts(const std::string& text)
{
    int depth = 0;
    int texts = 0;
    for (const char c : text) {
        if (c == '[') {
            // The count rises only when a bracket opens at depth zero, so "[a [b] c]; [d]" is two
            // texts: the bracket before b opens at depth one and adds nothing.
            texts += depth++ == 0 ? 1 : 0;
        } else if (c == ']') {
            if (--depth < 0)
                return std::nullopt;
        } else if (depth == 0 && std::string_view("; \n").find(c) == std::string_view::npos) {
            // Outside the brackets only a semicolon, a space or a line feed passes, so "[a] b"
            // fails at the b.
            return std::nullopt;
        }
    }
    // An empty text has no bracket and gives none as well, so an alert with an empty button or
    // message fails the test.
    if (depth != 0 || texts == 0)
        return std::nullopt;
    return texts;
}

// SetUp turns each state into settings of the fixture's fakes. All but Runs empty the list of
// succeeding tools; StartsOnlyNow also blocks the autostart folder, and CannotStart also keeps
// detached launches from starting. SaverMissing is the one state for which both tests expect exit
// code 1.
enum class Daemon { Runs, Starts, StartsOnlyNow, OtherSaverInCharge, CannotStart, SaverMissing };

struct PseudoRow {
    const char* name;
    Desktop desktop;
    Daemon daemon;
    bool knowsThePlace;
    // One answer per alert, in order; the interactive test also takes their number as the number
    // of alerts the flow must show.
    std::vector<Alert::Response> answers;
    int lastAlertTexts;     // translated texts in the last alert's informative text
    int resultTexts;        // translated texts in the line of --apply
    bool veskIdle = false;  // the installer's saver bundle carries vesk-idle
};

// A base of its own, listed first by the fixture below, because bases are constructed in the order
// they are listed: the translations have started before the flow fixture builds anything that
// might hold a text.
class PseudoLocale {
protected:
    PseudoLocale() { startTranslations(); }

    test::ScopedEnvironment m_language {"LANGUAGE", "x-pseudo"};
    // GNU gettext disregards LANGUAGE while the locale is C, so another locale is named too.
    test::ScopedEnvironment m_messages {"LC_ALL", "en_US.UTF-8"};
};

class InstallerPseudoLocaleTest : private PseudoLocale,
                                  public test::InstallerFlowFixture,
                                  public ::testing::WithParamInterface<PseudoRow> {
protected:
    void SetUp() override
    {
        const PseudoRow& row = GetParam();
        if (row.knowsThePlace) {
            server.answer("/",
                test::HttpsTestServer::Answer {.status = 200,
                    .headers = {},
                    .body = R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo", "region": "Oslo County"})"});
        }
        if (row.daemon != Daemon::Runs)
            tools.succeeding.clear();
        // A plain file at the folder's path leaves no place to create an entry in.
        if (row.daemon == Daemon::StartsOnlyNow)
            test::StoreFixtures::writeFile(paths.autostartFolder, "not a folder");
        if (row.daemon == Daemon::OtherSaverInCharge)
            bus.owned = {"org.freedesktop.ScreenSaver"};
        tools.detachedLaunchesStart = row.daemon != Daemon::CannotStart;
        if (row.daemon == Daemon::SaverMissing)
            std::filesystem::remove_all(resource);
        if (row.veskIdle)
            bundleVeskIdle();
        for (const auto& answer : row.answers)
            alerts.answer(answer.button, answer.text);
    }

    [[nodiscard]] InstallerPaths withPackagedSaver() const
    {
        auto packaged = paths;
        packaged.packagedSaver = "/usr/bin/vesk-saver";
        return packaged;
    }

    // Members are initialised in the order of declaration: the daemon and the watcher take their
    // paths from this installer, and the flow takes all three, so the order has to stay.
    Installer packagedInstaller {withPackagedSaver(), resource, tools, clock};
    XScreenSaverDaemon packagedDaemon {packagedInstaller.paths(), tools, bus};
    IdleWatcher packagedIdle {packagedInstaller.paths(), tools, bus};
    InstallerFlow rowFlow {packagedInstaller, GetParam().desktop, packagedDaemon, packagedIdle};
    test::ScopedEnvironment searchEndpoint {"VESK_NOMINATIM_URL", server.baseURL()};
};

TEST_P(InstallerPseudoLocaleTest, EveryTextOfEveryAlertIsTranslated)
{
    const PseudoRow& row = GetParam();

    EXPECT_EQ(rowFlow.runInteractive(alerts, http, tools), row.daemon == Daemon::SaverMissing ? 1 : 0);

    // Fatal, because the lines below use the first and last alert, which exist only when an alert
    // was shown.
    ASSERT_EQ(alerts.shown.size(), row.answers.size());
    EXPECT_EQ(alerts.shown[0].message, "[Put vesk° on every screen?]") << "the pseudo-locale is not installed";
    for (const Alert& alert : alerts.shown) {
        std::vector<std::string> texts = alert.buttons;
        texts.push_back(alert.message);
        texts.push_back(alert.informativeText);
        if (alert.textField)
            texts.push_back(alert.textField->placeholder);
        for (const std::string& text : texts)
            EXPECT_TRUE(translatedTexts(text)) << "not translated: " << text;
    }
    EXPECT_EQ(translatedTexts(alerts.shown.back().informativeText), row.lastAlertTexts) << alerts.shown.back().informativeText;
}

TEST_P(InstallerPseudoLocaleTest, TheLineOfApplyIsTranslated)
{
    EXPECT_EQ(rowFlow.runHeadless(out, err), GetParam().daemon == Daemon::SaverMissing ? 1 : 0);

    // Both streams are joined, so the line is judged whichever of them it went to, and
    // untranslated words on the other would fail as well.
    const std::string line = out.str() + err.str();
    EXPECT_EQ(translatedTexts(line), GetParam().resultTexts) << line;
}

using Response = Alert::Response;

// The text counts follow the daemon's state: with the same three answers, AlreadyRunning expects 2
// texts in the last alert and 2 in the line, while NotStarted expects 3 and 3. CityNotFound
// answers six alerts, typing "Nowhere" into the third. The row names become parts of test names,
// so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Flows, InstallerPseudoLocaleTest,
    ::testing::Values(
        PseudoRow {"CityNotFound", Desktop::X11, Daemon::Starts, true,
            {Response {0, {}}, Response {1, {}}, Response {0, "Nowhere"}, Response {0, {}}, Response {1, {}}, Response {1, {}}},
            3, 3},
        PseudoRow {"OfferTaken", Desktop::X11, Daemon::OtherSaverInCharge, true,
            {Response {0, {}}, Response {0, {}}, Response {1, {}}}, 2, 3},
        PseudoRow {"StartedOnlyNow", Desktop::X11, Daemon::StartsOnlyNow, false,
            {Response {0, {}}, Response {1, {}}, Response {1, {}}}, 3, 3},
        PseudoRow {
            "NotStarted", Desktop::X11, Daemon::CannotStart, false, {Response {0, {}}, Response {1, {}}, Response {1, {}}}, 3, 3},
        PseudoRow {
            "AlreadyRunning", Desktop::X11, Daemon::Runs, false, {Response {0, {}}, Response {1, {}}, Response {1, {}}}, 2, 2},
        PseudoRow {
            "WaylandPlace", Desktop::Wayland, Daemon::Runs, true, {Response {0, {}}, Response {0, {}}, Response {0, {}}}, 1, 2},
        PseudoRow {
            "WaylandNoCity", Desktop::Wayland, Daemon::Runs, false, {Response {0, {}}, Response {1, {}}, Response {0, {}}}, 2, 2},
        PseudoRow {"Failure", Desktop::X11, Daemon::SaverMissing, false, {Response {0, {}}, Response {0, {}}}, 1, 1},
        PseudoRow {"VeskIdleWatches", Desktop::Wayland, Daemon::Runs, true,
            {Response {0, {}}, Response {0, {}}, Response {0, {}}, Response {0, {}}}, 2, 3, true},
        PseudoRow {"VeskIdleWithoutItsEntry", Desktop::Wayland, Daemon::StartsOnlyNow, false,
            {Response {0, {}}, Response {1, {}}, Response {0, {}}, Response {0, {}}}, 3, 3, true},
        PseudoRow {"VeskIdleDeclined", Desktop::X11, Daemon::CannotStart, false,
            {Response {0, {}}, Response {1, {}}, Response {1, {}}, Response {1, {}}}, 3, 4, true}),
    [](const ::testing::TestParamInfo<PseudoRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
