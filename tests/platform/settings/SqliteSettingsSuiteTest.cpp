#include "platform/settings/SqliteSettingsSuite.h"

#include "support/DamagedDatabase.h"
#include "support/SettingsSandbox.h"
#include "support/SqliteWriteLock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk {
namespace {

constexpr double shortBusyTimeout = 0.05;  // seconds

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process and returns its exit status.
template<typename Body>
pid_t spawnChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int waitForExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SqliteSettingsSuiteTest : public testing::Test {
protected:
    test::SettingsSandbox sandbox;
};

TEST_F(SqliteSettingsSuiteTest, ValuesKeepTheirKind)
{
    auto suite = SqliteSettingsSuite::open(sandbox.suitePath("kinds"));
    ASSERT_TRUE(suite);
    ASSERT_TRUE(suite->setBool("flag", true));
    ASSERT_TRUE(suite->setInteger("count", 7));
    ASSERT_TRUE(suite->setDouble("ratio", 20.0));
    ASSERT_TRUE(suite->setString("name", "Oslo"));
    ASSERT_TRUE(suite->setData("blob", Data {0, 1, 255}));

    auto reopened = SqliteSettingsSuite::open(sandbox.suitePath("kinds"));
    EXPECT_EQ(reopened->object("flag"), SettingsValue(true));
    EXPECT_EQ(reopened->object("count"), SettingsValue(std::int64_t {7}));
    EXPECT_EQ(reopened->object("ratio"), SettingsValue(20.0));
    EXPECT_EQ(reopened->object("name"), SettingsValue(std::string("Oslo")));
    EXPECT_EQ(reopened->object("blob"), SettingsValue(Data {0, 1, 255}));
    EXPECT_EQ(reopened->keys(), (std::vector<std::string> {"blob", "count", "flag", "name", "ratio"}));
}

TEST_F(SqliteSettingsSuiteTest, DoublesThatAreNoNumbersReadBackAsStored)
{
    auto suite = SqliteSettingsSuite::open(sandbox.suitePath("doubles"));
    const double rows[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300};
    for (const double stored : rows) {
        ASSERT_TRUE(suite->setDouble("raw", stored)) << stored;
        const auto value = SqliteSettingsSuite::open(sandbox.suitePath("doubles"))->object("raw");
        ASSERT_TRUE(value && std::holds_alternative<double>(*value)) << stored;
        const double read = std::get<double>(*value);
        EXPECT_TRUE(read == stored || (std::isnan(read) && std::isnan(stored))) << stored << " read as " << read;
    }
}

TEST_F(SqliteSettingsSuiteTest, OverwriteChangesKindAndRemoveMakesAbsent)
{
    auto suite = SqliteSettingsSuite::open(sandbox.suitePath("overwrite"));
    ASSERT_TRUE(suite->setDouble("key", 1.5));
    ASSERT_TRUE(suite->setString("key", "text"));
    EXPECT_EQ(suite->object("key"), SettingsValue(std::string("text")));
    ASSERT_TRUE(suite->remove("key"));
    EXPECT_FALSE(suite->hasObject("key"));
    ASSERT_TRUE(suite->remove("never-there"));
    EXPECT_TRUE(suite->keys().empty());
}

TEST_F(SqliteSettingsSuiteTest, GarbageFileIsNotOpenedAndStaysUntouched)
{
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string garbage = "this is not a database, just some bytes \x01\x02\x03 and more of them";
    std::ofstream(path, std::ios::binary) << garbage;

    EXPECT_FALSE(SqliteSettingsSuite::open(path));

    EXPECT_EQ(fileBytes(path), garbage);
    EXPECT_EQ(test::entriesOf(sandbox.folder().file("vesk")), std::vector<std::string> {"app.vesk.vesk.sqlite3"});
}

TEST_F(SqliteSettingsSuiteTest, UnusableFolderFallsBackToMemory)
{
    test::ScopedEnvironment config("XDG_CONFIG_HOME", "/proc/vesk-cannot-create-this");
    auto suite = openSettingsSuite("app.vesk.vesk");
    const SettingsWrite write = suite->setString("k", "v");
    EXPECT_EQ(suite->stringForKey("k"), "v");
    EXPECT_FALSE(write.isStored());
    EXPECT_NE(write.reason().find("kept in memory only"), std::string::npos) << write.reason();
    EXPECT_NE(write.reason().find("/proc/vesk-cannot-create-this/vesk"), std::string::npos) << write.reason();
}

// The lock holder stands for another process in the middle of a write that outlasts the busy
// time-out; a suite that gives up must say so and leave the stored value as it was.
TEST_F(SqliteSettingsSuiteTest, AWriteThatFindsTheDatabaseLockedIsNotStored)
{
    const std::string path = sandbox.suitePath("locked");
    auto suite = SqliteSettingsSuite::open(path, shortBusyTimeout);
    ASSERT_TRUE(suite);
    ASSERT_TRUE(suite->setString("displayMode", "temperature"));
    {
        test::SqliteWriteLock otherWriter(path);
        const SettingsWrite write = suite->setString("displayMode", "clock");
        const SettingsWrite removal = suite->remove("displayMode");
        EXPECT_FALSE(write.isStored());
        EXPECT_FALSE(removal.isStored());
        EXPECT_NE(write.reason().find("database is locked"), std::string::npos) << write.reason();
        EXPECT_NE(removal.reason().find("database is locked"), std::string::npos) << removal.reason();
        EXPECT_EQ(suite->stringForKey("displayMode"), "temperature");
    }
    EXPECT_TRUE(suite->setString("displayMode", "clock"));
    EXPECT_EQ(SqliteSettingsSuite::open(path)->stringForKey("displayMode"), "clock");
}

TEST_F(SqliteSettingsSuiteTest, AFileThatCannotBeASuiteSaysWhy)
{
    std::filesystem::create_directories(sandbox.folder().file("vesk"));
    std::ofstream(sandbox.folder().file("plain-file")) << "x";
    const struct {
        const char* name;
        std::optional<test::Damage> damage;  // none: the path below as it is
        std::string path;
        const char* reason;
        bool damaged;
    } rows[] = {
        {"not a database", test::Damage::Garbage, sandbox.suitePath("garbage"), "file is not a database", true},
        {"truncated", test::Damage::Truncated, sandbox.suitePath("truncated"), "malformed", true},
        {"a folder in its place", test::Damage::Directory, sandbox.suitePath("folder"), "not a regular file", true},
        {"foreign tables", test::Damage::ForeignSchema, sandbox.suitePath("foreign"), "no settings table of ours", true},
        {"foreign settings table", test::Damage::ForeignSettings, sandbox.suitePath("columns"), "no settings table of ours", true},
        {"a damaged page", test::Damage::DamagedPage, sandbox.suitePath("page"), "Page 3", true},
        {"folder under a file", std::nullopt, sandbox.folder().file("plain-file") + "/vesk/s.sqlite3", "cannot be created", false},
    };
    for (const auto& row : rows) {
        if (row.damage)
            test::writeDamagedDatabase(row.path, *row.damage);
        const std::string before = test::contentOf(row.path);
        const auto opened = SqliteSettingsSuite::openWithReason(row.path);
        ASSERT_TRUE(std::holds_alternative<SqliteSettingsSuite::OpenFailure>(opened)) << row.name;
        const auto& failure = std::get<SqliteSettingsSuite::OpenFailure>(opened);
        EXPECT_NE(failure.reason.find(row.reason), std::string::npos) << row.name << ": " << failure.reason;
        EXPECT_EQ(failure.damaged, row.damaged) << row.name;
        EXPECT_TRUE(test::contentOf(row.path) == before) << row.name << ": the file was changed";
    }
}

// When a damaged file cannot be replaced, what SQLite can still read of it is read, and no
// write pretends to be stored.
TEST_F(SqliteSettingsSuiteTest, ADamagedFileOpenedForReadingReadsWhatItCanAndRefusesWrites)
{
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    std::filesystem::create_directories(sandbox.folder().file("vesk"));
    test::writeDamagedDatabase(path, test::Damage::DamagedPage);
    const std::string before = test::contentOf(path);

    auto opened = SqliteSettingsSuite::openForReading(path, shortBusyTimeout, "it cannot be moved aside");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SqliteSettingsSuite>>(opened));
    auto& suite = *std::get<std::unique_ptr<SqliteSettingsSuite>>(opened);

    EXPECT_EQ(suite.stringForKey("displayMode"), "clock");
    for (const SettingsWrite& write : {suite.setString("displayMode", "temperature"), suite.remove("displayMode")}) {
        EXPECT_FALSE(write.isStored());
        EXPECT_EQ(write.reason(), "it cannot be moved aside");
    }
    EXPECT_EQ(suite.stringForKey("displayMode"), "clock");
    EXPECT_TRUE(test::contentOf(path) == before) << "the file was changed";
}

TEST_F(SqliteSettingsSuiteTest, SuiteNameCannotLeaveTheSettingsFolder)
{
    auto suite = openSettingsSuite("../escape");
    ASSERT_TRUE(suite->setBool("k", true));
    EXPECT_FALSE(std::filesystem::exists(sandbox.folder().file("escape.sqlite3")));
}

TEST_F(SqliteSettingsSuiteTest, ConcurrentWritersInEightProcessesLoseNothing)
{
    const std::string path = sandbox.suitePath("concurrent");
    constexpr int processes = 8;
    constexpr int keysEach = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        children.push_back(spawnChild([&] {
            auto suite = SqliteSettingsSuite::open(path, commandBusyTimeout);
            if (!suite)
                return 3;
            for (int k = 0; k < keysEach; ++k)
                if (!suite->setInteger("p" + std::to_string(p) + ".k" + std::to_string(k), p * 1000 + k))
                    return 4;
            return 0;
        }));
    }
    for (pid_t child : children)
        EXPECT_EQ(waitForExit(child), 0);

    auto suite = SqliteSettingsSuite::open(path);
    ASSERT_EQ(suite->keys().size(), static_cast<std::size_t>(processes * keysEach));
    for (int p = 0; p < processes; ++p) {
        for (int k = 0; k < keysEach; ++k)
            ASSERT_EQ(suite->integerForKey("p" + std::to_string(p) + ".k" + std::to_string(k)), p * 1000 + k);
    }
}

TEST_F(SqliteSettingsSuiteTest, WriteInAnotherProcessIsSeenAtOnce)
{
    const std::string path = sandbox.suitePath("shared");
    auto reader = SqliteSettingsSuite::open(path);
    ASSERT_TRUE(reader->setString("displayMode", "temperature"));
    EXPECT_EQ(reader->stringForKey("displayMode"), "temperature");

    const pid_t writer = spawnChild([&] {
        auto suite = SqliteSettingsSuite::open(path);
        return suite && suite->setString("displayMode", "clock") ? 0 : 4;
    });
    ASSERT_EQ(waitForExit(writer), 0);
    EXPECT_EQ(reader->stringForKey("displayMode"), "clock");
}

TEST_F(SqliteSettingsSuiteTest, RemovalThroughAnotherConnectionIsSeenAtOnce)
{
    auto first = SqliteSettingsSuite::open(sandbox.suitePath("two"));
    auto second = SqliteSettingsSuite::open(sandbox.suitePath("two"));
    ASSERT_TRUE(first->setDouble("cachedTempRaw", 21.6));
    EXPECT_EQ(second->doubleForKey("cachedTempRaw"), 21.6);
    EXPECT_EQ(second->doubleForKey("cachedTempRaw"), 21.6);
    ASSERT_TRUE(first->remove("cachedTempRaw"));
    EXPECT_FALSE(second->hasObject("cachedTempRaw"));
    ASSERT_TRUE(first->setDouble("cachedTempRaw", -4));
    EXPECT_EQ(second->doubleForKey("cachedTempRaw"), -4);
}

}  // namespace
}  // namespace vesk
