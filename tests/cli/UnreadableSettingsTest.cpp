// `vesk defaults read` where the settings cannot be read as they should: it says why instead
// of showing no values, reads what a read-only file holds, and lists what it can of rows other
// programs wrote.
#include "UnprivilegedVesk.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::runUnprivilegedVesk;

class UnreadableSettingsTest : public testing::Test {
protected:
    [[nodiscard]] std::string folder() const { return sandbox.folder().file("vesk"); }
    [[nodiscard]] std::string path() const { return sandbox.suitePath("app.vesk.vesk"); }

    test::SettingsSandbox sandbox;
};

TEST_F(UnreadableSettingsTest, AStoreThatCannotBeOpenedIsAnErrorWithItsReason)
{
    std::ofstream(sandbox.folder().file("plain-file")) << "not a folder";
    const test::ScopedEnvironment configUnderAFile("XDG_CONFIG_HOME", sandbox.folder().file("plain-file"));

    for (const std::vector<std::string>& read : {std::vector<std::string> {"defaults", "read", "displayMode"},
             std::vector<std::string> {"defaults", "read"}, std::vector<std::string> {"defaults", "delete", "displayMode"}}) {
        const auto result = runUnprivilegedVesk(read);

        EXPECT_EQ(result.status, 1) << read.size();
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors.rfind("vesk: cannot read the settings: the folder ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find("cannot be created: Not a directory"), std::string::npos) << result.errors;
    }
}

// SQLite needs a "-shm" beside a WAL database, which a read-only folder cannot take.
TEST_F(UnreadableSettingsTest, AReadOnlyFolderOrFileIsReadAndItsWritesFailWithTheReason)
{
    {
        auto suite = SqliteSettingsSuite::open(path());
        ASSERT_TRUE(suite->setString("displayMode", "clock"));
    }
    const struct {
        const char* name;
        std::string readOnly;
        const char* reason;
    } rows[] = {
        {"folder", folder(), "the folder "},
        {"file", path(), "the settings file "},
    };
    for (const auto& row : rows) {
        fs::permissions(
            row.readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);

        const auto read = runUnprivilegedVesk({"defaults", "read", "displayMode"});
        const auto write = runUnprivilegedVesk({"defaults", "write", "displayMode", "-string", "temperature"});

        EXPECT_EQ(read.status, 0) << row.name << ": " << read.errors;
        EXPECT_EQ(read.output, "clock\n") << row.name;
        EXPECT_EQ(write.status, 1) << row.name;
        EXPECT_NE(write.errors.find(std::string("displayMode was not stored: ") + row.reason), std::string::npos)
            << row.name << ": " << write.errors;
        EXPECT_NE(write.errors.find("is read-only"), std::string::npos) << row.name << ": " << write.errors;
        fs::permissions(row.readOnly, fs::perms::owner_write, fs::perm_options::add);
    }
}

// A settings table of another version, whose key may be NULL, with values of other types than
// their kinds: listed as far as they are values, never a crash.
TEST_F(UnreadableSettingsTest, ForeignRowsAreLeftOutOfTheListing)
{
    fs::create_directories(folder());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                  "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                  "INSERT INTO settings VALUES (NULL, 3, 'no key');"
                  "INSERT INTO settings VALUES ('displayMode', 3, 'clock');"
                  "INSERT INTO settings VALUES ('ambientMode', 0, 'yes');"
                  "INSERT INTO settings VALUES ('notes', 4, NULL);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    const auto all = runUnprivilegedVesk({"defaults", "read"});
    const auto one = runUnprivilegedVesk({"defaults", "read", "ambientMode"});

    EXPECT_EQ(all.status, 0) << all.errors;
    EXPECT_NE(all.output.find("displayMode (string) = clock\n"), std::string::npos) << all.output;
    EXPECT_NE(all.output.find("ambientMode (bool) = false (default)\n"), std::string::npos) << all.output;
    EXPECT_NE(all.output.find("notes (data) = <>\n"), std::string::npos) << all.output;
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.errors, "no such key: ambientMode\n");
}

}  // namespace
}  // namespace vesk
