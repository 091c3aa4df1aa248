/*
 * Drives `vesk defaults` mostly by calling its function with string streams and a fake
 * notification centre, and at the end through the built program. Results are checked by reopening
 * the sandboxed database, so a value counts only once it reached the file. Three exit codes recur:
 * 0 for success, 1 for a missing key and 2 for wrong arguments.
 */
#include "cli/DefaultsCommand.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "support/FakeDistributedNotificationCenter.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace vesk {
namespace {

class DefaultsCommandTest : public testing::Test {
protected:
    // Empties both streams first, so each check sees the text of the latest run alone.
    // Notifications are not cleared and add up until a test does so.
    int run(std::vector<std::string> arguments)
    {
        out.str("");
        err.str("");
        return runDefaultsCommand(arguments, out, err, notifications);
    }

    // Opens a new handle at each call, so tests see what was stored and not what an earlier handle
    // remembered.
    std::unique_ptr<SettingsSuite> suite(const std::string& name = "app.vesk.vesk")
    {
        return SqliteSettingsSuite::open(sandbox.suitePath(name));
    }

    test::SettingsSandbox sandbox;
    test::FakeDistributedNotificationCenter notifications;
    std::ostringstream out;
    std::ostringstream err;
};

// Each option must keep its kind: NO becomes a bool and 3 a 64-bit integer, not text. The last key
// is no named setting but is accepted for its "vesk.http." prefix.
TEST_F(DefaultsCommandTest, WriteStoresEachKindInTheSharedSuite)
{
    EXPECT_EQ(run({"write", "burnInDrift", "-bool", "NO"}), 0);
    EXPECT_EQ(run({"write", "manualLatitude", "-float", "59.9139"}), 0);
    EXPECT_EQ(run({"write", "displayMode", "-string", "clock"}), 0);
    EXPECT_EQ(run({"write", "vesk.http.backoffStep.api.met.no", "-int", "3"}), 0);
    auto stored = suite();
    EXPECT_EQ(stored->object("burnInDrift"), SettingsValue(false));
    EXPECT_EQ(stored->object("manualLatitude"), SettingsValue(59.9139));
    EXPECT_EQ(stored->object("displayMode"), SettingsValue(std::string("clock")));
    EXPECT_EQ(stored->object("vesk.http.backoffStep.api.met.no"), SettingsValue(std::int64_t {3}));
}

TEST_F(DefaultsCommandTest, ReadPrintsOneValueOrSaysTheKeyIsMissing)
{
    run({"write", "fontColor", "-string", "#FF00FF00"});
    EXPECT_EQ(run({"read", "fontColor"}), 0);
    EXPECT_EQ(out.str(), "#FF00FF00\n");
    EXPECT_EQ(run({"read", "fontName"}), 1);
    EXPECT_EQ(err.str(), "no such key: fontName\n");
    // Empty because run cleared the value printed by the previous read; the missing key is
    // reported on the error stream alone.
    EXPECT_EQ(out.str(), "");
}

// Listed are settings never written as well as stored ones, in three forms: the stored value, a
// default marked as such, or "(absent)" where there is none to show. The large float must appear
// without an exponent and with its half.
TEST_F(DefaultsCommandTest, ReadAllListsEveryKeyWithKindAndValue)
{
    run({"write", "ambientMode", "-bool", "YES"});
    run({"write", "vesk.http.backoff.example.org", "-float", "1800000000.5"});
    EXPECT_EQ(run({"read"}), 0);
    const std::string listing = out.str();
    EXPECT_NE(listing.find("ambientMode (bool) = true\n"), std::string::npos);
    EXPECT_NE(listing.find("displayMode (string) = temperature (default)\n"), std::string::npos);
    EXPECT_NE(listing.find("bgColor (colour) = #FF000000 (default)\n"), std::string::npos);
    EXPECT_NE(listing.find("manualLatitude (float) = (absent)\n"), std::string::npos);
    // Its default follows the locale, so no one value is shown as the default.
    EXPECT_NE(listing.find("use24HourClock (bool) = (absent)\n"), std::string::npos);
    EXPECT_NE(listing.find("vesk.http.backoff.example.org (float) = 1800000000.5\n"), std::string::npos);
}

TEST_F(DefaultsCommandTest, DeleteRemovesTheKey)
{
    run({"write", "showFeelsLike", "-bool", "true"});
    EXPECT_EQ(run({"delete", "showFeelsLike"}), 0);
    EXPECT_FALSE(suite()->hasObject("showFeelsLike"));
    // The first delete took the key away, so the same command now reports failure.
    EXPECT_EQ(run({"delete", "showFeelsLike"}), 1);
}

// The rows share one store and depend on their order: the first stores displayMode, the third
// deletes it, and the fourth therefore finds nothing to delete and must stay silent.
TEST_F(DefaultsCommandTest, OnlyChangesToTheStorePostTheSettingsChangedNotification)
{
    const std::vector<std::string> settingsChanged {"app.vesk.settingsChanged"};
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        bool posts;
    };
    const Row rows[] = {
        {"write", {"write", "displayMode", "-string", "clock"}, true},
        {"write to another suite", {"--suite", "other.suite", "write", "ambientMode", "-bool", "YES"}, true},
        {"delete", {"delete", "displayMode"}, true},
        {"delete of a missing key", {"delete", "displayMode"}, false},
        {"read one", {"read", "ambientMode"}, false},
        {"read all", {"read"}, false},
        {"rejected write", {"write", "bgColor", "-string", "#F00"}, false},
        {"usage error", {"frobnicate"}, false},
    };
    for (const auto& row : rows) {
        // Cleared for each row, so the comparison below demands exactly one notification or none.
        notifications.posted.clear();
        run(row.arguments);
        EXPECT_EQ(notifications.posted, row.posts ? settingsChanged : std::vector<std::string> {}) << row.name;
    }
}

TEST_F(DefaultsCommandTest, SuiteOptionSelectsAnotherSuite)
{
    EXPECT_EQ(run({"--suite", "other.suite", "write", "displayMode", "-string", "alternating"}), 0);
    EXPECT_EQ(suite("other.suite")->stringForKey("displayMode"), "alternating");
    // The default suite must stay untouched, or the option would have written to both.
    EXPECT_FALSE(suite()->hasObject("displayMode"));
}

TEST_F(DefaultsCommandTest, WrongArgumentsPrintUsageAndWriteNothing)
{
    // The rows cover missing and surplus words, kinds that do not fit the setting, values that do
    // not parse, unknown keys and suite names that would leave the settings folder. "inf" parses
    // as a number but is not finite, and "vesk.http." is a prefix with no key behind it. The NUL
    // row gives its length, 6, because a plain literal would end at the NUL and repeat the "."
    // case.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"frobnicate"},
        {"read", "a", "b"},
        {"write", "displayMode", "clock"},
        {"write", "displayMode", "-text", "clock"},
        {"write", "burnInDrift", "-bool", "maybe"},
        {"write", "burnInDrift", "-string", "YES"},
        {"write", "manualLatitude", "-float", "north"},
        {"write", "manualLatitude", "-float", "inf"},
        {"write", "cachedTempTime", "-int", "12.5"},
        {"write", "bgColor", "-string", "#F00"},
        {"write", "noSuchSetting", "-bool", "YES"},
        {"write", "vesk.http.", "-int", "1"},
        {"delete"},
        {"--suite"},
        {"read", "--suite"},
        {"--suite", "", "read"},
        {"--suite", "a/b", "read"},
        {"--suite", "..", "read"},
        {"--suite", ".", "write", "displayMode", "-string", "clock"},
        {"--suite", "/tmp/elsewhere", "write", "displayMode", "-string", "clock"},
        // A NUL ends the name as a path: "." and a tail no file system sees.
        {"--suite", std::string(".\0cape", 6), "read"},
    };
    for (const auto& arguments : rows) {
        EXPECT_EQ(run(arguments), 2) << testing::PrintToString(arguments);
        EXPECT_EQ(err.str().rfind("usage: vesk defaults", 0), 0u) << testing::PrintToString(arguments);
    }
    // Checked once after all rows: a single stored key from any of them would show here.
    EXPECT_TRUE(suite()->keys().empty());
}

// Runs the built program through the shell. std::system returns a wait status, so WEXITSTATUS is
// needed to get at the exit code.
TEST_F(DefaultsCommandTest, ProgramExitsWithTheCommandsStatus)
{
    const std::string vesk = std::string(VESK_BINARY_DIR) + "/bin/vesk";
    EXPECT_EQ(WEXITSTATUS(std::system((vesk + " defaults write displayMode -string clock").c_str())), 0);
    // An unknown key is no usage error when reading: the result is 1, whereas writing an unknown
    // setting gives 2.
    EXPECT_EQ(WEXITSTATUS(std::system((vesk + " defaults read nothing 2>/dev/null").c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system((vesk + " bogus 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((vesk + " defaults --suite a/b read 2>/dev/null").c_str())), 2);
    // The value is found in the sandbox, so the child process used the same settings location as
    // the test.
    EXPECT_EQ(suite()->stringForKey("displayMode"), "clock");
}

TEST_F(DefaultsCommandTest, ProgramWritesWithoutASessionBus)
{
    // `env -u` removes the session bus address for the child alone, leaving the test's own
    // environment as it was.
    const std::string vesk = "env -u DBUS_SESSION_BUS_ADDRESS " + std::string(VESK_BINARY_DIR) + "/bin/vesk";
    EXPECT_EQ(WEXITSTATUS(std::system((vesk + " defaults write displayMode -string alternating").c_str())), 0);
    // Write and delete both have to report success here, as the stored change decides the status
    // and not whether it could be announced.
    EXPECT_EQ(WEXITSTATUS(std::system((vesk + " defaults delete displayMode").c_str())), 0);
    EXPECT_FALSE(suite()->hasObject("displayMode"));
}

}  // namespace
}  // namespace vesk
