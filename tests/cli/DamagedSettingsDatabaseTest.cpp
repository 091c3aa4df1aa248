/*
 * Damages the settings database on disk, runs vesk commands against it and compares exit status,
 * messages and folder content. The parameterised test covers a file that can be moved aside and
 * replaced; the last test takes away the folder's write permission, so that it cannot. Each check
 * of "one line" counts newlines, so extra diagnostics fail it too.
 */
#include "UnprivilegedVesk.h"

#include "platform/runtime/ManualClock.h"
#include "saver/settings/SettingsDomain.h"
#include "support/ChildProcess.h"
#include "support/DamagedDatabase.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace vesk {
namespace {

using test::Damage;

using test::runUnprivilegedVesk;

// Counts line ends, so a last line without a newline would not be counted.
std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct DamageCase {
    const char* name;
    Damage damage;
};

class DamagedSettingsDatabaseTest : public testing::TestWithParam<DamageCase> {
protected:
    // The folder must exist before a damaged database can be written into it.
    void SetUp() override { std::filesystem::create_directories(folder()); }

    [[nodiscard]] std::string folder() const { return sandbox.folder().file("vesk"); }
    [[nodiscard]] std::string path() const { return sandbox.suitePath("app.vesk.vesk"); }

    test::SettingsSandbox sandbox;
};

// The place the installer stores goes through the same opener as `vesk defaults write`: after
// the damaged shared file was set aside, every program meets in the fresh one.
TEST_P(DamagedSettingsDatabaseTest, EveryProgramSeesThePlaceStoredAfterTheDamagedFileWasSetAside)
{
    // Comes before the first command, so that the first write is the one that meets the damage.
    test::writeDamagedDatabase(path(), GetParam().damage);

    const auto latitude = runUnprivilegedVesk({"defaults", "write", "manualLatitude", "-float", "59.9139"});
    const auto longitude = runUnprivilegedVesk({"defaults", "write", "manualLongitude", "-float", "10.7522"});
    const auto read = runUnprivilegedVesk({"defaults", "read", "manualLatitude"});

    EXPECT_EQ(latitude.status, 0) << latitude.errors;
    // The first write succeeds and reports the move in a single line. rfind with position 0 tests
    // for a prefix; what follows ".damaged-" is left open.
    EXPECT_EQ(lineCount(latitude.errors), 1u) << latitude.errors;
    EXPECT_EQ(latitude.errors.rfind("vesk: " + path(), 0), 0u) << latitude.errors;
    EXPECT_NE(latitude.errors.find("moved to " + path() + ".damaged-"), std::string::npos) << latitude.errors;
    EXPECT_EQ(longitude.status, 0) << longitude.errors;
    // Silence here shows that the second write found a sound file and moved nothing.
    EXPECT_EQ(longitude.errors, "");
    EXPECT_EQ(read.status, 0) << read.errors;
    EXPECT_EQ(read.output, "59.9139\n");
    ManualClock clock {1'800'000'000};
    SettingsDomain saver(clock);
    // Reads in this process what the child runs stored. Exact comparison works because the decimal
    // texts and these literals round to the same doubles.
    EXPECT_EQ(saver.manualCoordinates(), (Coordinate {59.9139, 10.7522}));
    // A second copy would mean that a later command had set aside the fresh file as well.
    EXPECT_EQ(test::damagedCopiesOf(path()).size(), 1u);
    // The prefix admits the database, its companion files and the damaged copy; a store under
    // another name fails.
    for (const auto& entry : test::entriesOf(folder()))
        EXPECT_EQ(entry.rfind("app.vesk.vesk.sqlite3", 0), 0u) << "another store appeared: " << entry;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSettingsDatabaseTest,
    testing::Values(DamageCase {"Garbage", Damage::Garbage}, DamageCase {"Directory", Damage::Directory},
        DamageCase {"ForeignSchema", Damage::ForeignSchema}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Where the damaged file cannot be moved, what it still holds is read, and every write fails
// with the reason; nothing in the folder changes.
TEST(DamagedSettingsDatabaseInAReadOnlyFolderTest, ReadersReadWritersFailAndNothingIsLost)
{
    test::SettingsSandbox sandbox;
    const std::string folder = sandbox.folder().file("vesk");
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    std::filesystem::create_directories(folder);
    test::writeDamagedDatabase(path, Damage::DamagedPage);
    // Taken before the permissions change and compared after they are restored, so any file added,
    // altered or left behind by the three commands shows up.
    const std::string before = test::contentOf(folder);
    // Moving a file needs write permission on its folder, not on the file. Root is not bound by
    // these bits, so the expected failure needs a process without root's rights.
    std::filesystem::permissions(folder,
        std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
        std::filesystem::perm_options::remove);

    const auto read = runUnprivilegedVesk({"defaults", "read", "displayMode"});
    const auto write = runUnprivilegedVesk({"defaults", "write", "displayMode", "-string", "temperature"});
    const auto removal = runUnprivilegedVesk({"defaults", "delete", "displayMode"});

    // Restored before the checks, so that the sandbox can be cleared away whatever they find.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(read.status, 0) << read.errors;
    // The default for displayMode is "temperature", so "clock" must have come out of the damaged
    // file.
    EXPECT_EQ(read.output, "clock\n");
    // Deleting changes the store just as writing does, and fails with the same wording.
    for (const auto* failed : {&write, &removal}) {
        EXPECT_EQ(failed->status, 1);
        EXPECT_EQ(lineCount(failed->errors), 1u) << failed->errors;
        EXPECT_EQ(failed->errors.rfind("vesk: displayMode was not stored: " + path, 0), 0u) << failed->errors;
        EXPECT_NE(failed->errors.find("cannot be moved aside: Permission denied"), std::string::npos) << failed->errors;
    }
    // EXPECT_TRUE keeps a failure from printing both folder contents in full.
    EXPECT_TRUE(test::contentOf(folder) == before) << "the folder changed";
}

}  // namespace
}  // namespace vesk
