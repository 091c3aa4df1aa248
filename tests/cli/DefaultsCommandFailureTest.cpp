/*
 * Stores a known value, brings about one fault per case, and runs vesk against it. Each case
 * expects status 1, empty standard output and one line of error, then reopens the database to see
 * the old value. A separate test calls the command directly with a fake notification centre, where
 * a posted notification can be observed.
 */
#include "UnprivilegedVesk.h"

#include "cli/DefaultsCommand.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "support/ChildProcess.h"
#include "support/FakeDistributedNotificationCenter.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"
#include "support/SqliteWriteLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace vesk {
namespace {

// Values that cannot be stored: `vesk defaults` must fail where a person sees it, and leave
// the stored value as it was.
enum class Fault {
    FolderUnderARegularFile,  // no file can be made, so the values would live in memory only
    ReadOnlyDatabase,
    LockedDatabase,  // another process holds the write lock longer than vesk waits
};

struct FaultCase {
    const char* name;
    Fault fault;
    std::vector<std::string> arguments;
    const char* reason;  // part of the one line on standard error
};

// GoogleTest finds this through the namespace of FaultCase; without it, a failing case would be
// printed as raw bytes.
void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class DefaultsCommandFailureTest : public testing::TestWithParam<FaultCase> {
protected:
    // The value has to be there before the fault sets in. The suite is closed on return, so this
    // process holds no connection of its own while vesk runs.
    void SetUp() override
    {
        const auto suite = SqliteSettingsSuite::open(databasePath());
        ASSERT_TRUE(suite);
        ASSERT_TRUE(suite->setString("displayMode", "temperature"));
    }

    [[nodiscard]] std::string databasePath() const { return sandbox.suitePath("app.vesk.vesk"); }

    test::SettingsSandbox sandbox;
};

TEST_P(DefaultsCommandFailureTest, ExitsWithOneAndOneLineNamingTheSettingAndTheReason)
{
    // Held outside the switch so that the chosen fault lasts through the run; inside a case it
    // would end at once.
    std::optional<test::ScopedEnvironment> configUnderAFile;
    std::optional<test::SqliteWriteLock> otherWriter;
    switch (GetParam().fault) {
    case Fault::FolderUnderARegularFile:
        // The temporary stream is closed at the end of the statement, so the file exists before it
        // is named as the configuration folder. No directory can be made beneath a regular file.
        std::ofstream(sandbox.folder().file("plain-file")) << "not a folder";
        configUnderAFile.emplace("XDG_CONFIG_HOME", sandbox.folder().file("plain-file"));
        break;
    case Fault::ReadOnlyDatabase:
        // Replaces the whole mode, leaving read permission alone. As with any mode bits, root
        // would not be stopped by it.
        std::filesystem::permissions(databasePath(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
        break;
    case Fault::LockedDatabase: otherWriter.emplace(databasePath()); break;
    }

    const auto result = test::runUnprivilegedVesk(GetParam().arguments);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_EQ(result.errors.rfind("vesk: displayMode was not stored: ", 0), 0u) << result.errors;
    EXPECT_NE(result.errors.find(GetParam().reason), std::string::npos) << result.errors;
    // Released before the database is opened again, so the check below cannot run into the test's
    // own lock.
    otherWriter.reset();
    // In the folder case XDG_CONFIG_HOME still names the plain file here, so the path has to come
    // from the sandbox.
    EXPECT_EQ(SqliteSettingsSuite::open(databasePath())->stringForKey("displayMode"), "temperature");
}

// Differs from the stored "temperature", so a write that slipped through would show.
const std::vector<std::string> writeClock = {"defaults", "write", "displayMode", "-string", "clock"};

// The read-only database appears twice, because deleting must fail like writing. The names become
// part of the test names.
INSTANTIATE_TEST_SUITE_P(Faults, DefaultsCommandFailureTest,
    testing::Values(FaultCase {"FolderUnderARegularFile", Fault::FolderUnderARegularFile, writeClock, "kept in memory only"},
        FaultCase {"ReadOnlyDatabase", Fault::ReadOnlyDatabase, writeClock, "is read-only"},
        FaultCase {"LockedDatabase", Fault::LockedDatabase, writeClock, "database is locked"},
        FaultCase {
            "DeleteFromAReadOnlyDatabase", Fault::ReadOnlyDatabase, {"defaults", "delete", "displayMode"}, "is read-only"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(DefaultsCommandWriteTest, AValueKeptInMemoryOnlyIsNotAnnounced)
{
    test::SettingsSandbox sandbox;
    std::ofstream(sandbox.folder().file("plain-file")) << "not a folder";
    test::ScopedEnvironment configUnderAFile("XDG_CONFIG_HOME", sandbox.folder().file("plain-file"));
    test::FakeDistributedNotificationCenter notifications;
    std::ostringstream out;
    std::ostringstream err;

    // Status 1 although the value is held in memory: it would be gone when the program ends.
    EXPECT_EQ(runDefaultsCommand({"write", "ambientMode", "-bool", "YES"}, out, err, notifications), 1);

    // Other programs could not read the new value, so telling them of a change would mislead them.
    EXPECT_TRUE(notifications.posted.empty());
    EXPECT_NE(err.str().find("ambientMode was not stored"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vesk
