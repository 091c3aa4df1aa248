/*
 * Checks the settings suite that keeps its values in an SQLite file, mostly by writing through one
 * connection and reading through another. Several processes and connections share a file here, so
 * a write has to be visible to the others at once, and a write that finds the file locked has to
 * say that it was not stored. Further tests cover files that are damaged, replaced, removed or
 * filled by another program. Child processes report through exit codes, because their memory is
 * separate from that of the test.
 */
#include "platform/settings/SqliteSettingsSuite.h"

#include "support/DamagedDatabase.h"
#include "support/SettingsSandbox.h"
#include "support/SqliteWriteLock.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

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
constexpr double patientBusyTimeout = 60;  // seconds

// Returns the whole file as it is, byte for byte, or an empty string when it cannot be opened.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process and returns its exit status.
template<typename Body>
pid_t spawnChild(Body body)
{
    // The parent gets the process id back at once and must pass it to waitForExit to learn the
    // exit status. The child runs the body and ends with its result, so it never returns into the
    // test.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int waitForExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal yields -1, which differs from the codes 0, 3 and 4 that the
    // children here return.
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
    // A whole number stored as a double has to come back as a double, not as the integer 20.
    ASSERT_TRUE(suite->setDouble("ratio", 20.0));
    ASSERT_TRUE(suite->setString("name", "Oslo"));
    ASSERT_TRUE(suite->setData("blob", Data {0, 1, 255}));

    // A second connection reads the values from the file, so nothing the first one may hold in
    // memory can hide a lost kind.
    auto reopened = SqliteSettingsSuite::open(sandbox.suitePath("kinds"));
    EXPECT_EQ(reopened->object("flag"), SettingsValue(true));
    EXPECT_EQ(reopened->object("count"), SettingsValue(std::int64_t {7}));
    EXPECT_EQ(reopened->object("ratio"), SettingsValue(20.0));
    EXPECT_EQ(reopened->object("name"), SettingsValue(std::string("Oslo")));
    EXPECT_EQ(reopened->object("blob"), SettingsValue(Data {0, 1, 255}));
    // The keys come back in alphabetical order, not in the order of writing.
    EXPECT_EQ(reopened->keys(), (std::vector<std::string> {"blob", "count", "flag", "name", "ratio"}));
}

TEST_F(SqliteSettingsSuiteTest, DoublesThatAreNoNumbersReadBackAsStored)
{
    auto suite = SqliteSettingsSuite::open(sandbox.suitePath("doubles"));
    // SQLite turns a NaN bound as a double into NULL, so a NaN needs a stored form of its own to
    // come back as a double.
    const double rows[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300};
    for (const double stored : rows) {
        ASSERT_TRUE(suite->setDouble("raw", stored)) << stored;
        const auto value = SqliteSettingsSuite::open(sandbox.suitePath("doubles"))->object("raw");
        ASSERT_TRUE(value && std::holds_alternative<double>(*value)) << stored;
        const double read = std::get<double>(*value);
        // NaN is unequal to itself, so that row needs isnan on both sides; the others must match
        // exactly.
        EXPECT_TRUE(read == stored || (std::isnan(read) && std::isnan(stored))) << stored << " read as " << read;
    }
}

TEST_F(SqliteSettingsSuiteTest, OverwriteChangesKindAndRemoveMakesAbsent)
{
    auto suite = SqliteSettingsSuite::open(sandbox.suitePath("overwrite"));
    ASSERT_TRUE(suite->setDouble("key", 1.5));
    // Writing an existing key replaces the kind together with the value: the double 1.5 becomes
    // text.
    ASSERT_TRUE(suite->setString("key", "text"));
    EXPECT_EQ(suite->object("key"), SettingsValue(std::string("text")));
    ASSERT_TRUE(suite->remove("key"));
    EXPECT_FALSE(suite->hasObject("key"));
    // Removing a key that does not exist counts as stored, since the wanted state is already
    // there.
    ASSERT_TRUE(suite->remove("never-there"));
    EXPECT_TRUE(suite->keys().empty());
}

TEST_F(SqliteSettingsSuiteTest, GarbageFileIsNotOpenedAndStaysUntouched)
{
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string garbage = "this is not a database, just some bytes \x01\x02\x03 and more of them";
    // The temporary stream closes at the end of this statement, so all the bytes are in the file
    // before the suite tries to open it.
    std::ofstream(path, std::ios::binary) << garbage;

    EXPECT_FALSE(SqliteSettingsSuite::open(path));

    EXPECT_EQ(fileBytes(path), garbage);
    // Nothing else may appear beside the file either, such as a log or an index left by the
    // attempt.
    EXPECT_EQ(test::entriesOf(sandbox.folder().file("vesk")), std::vector<std::string> {"app.vesk.vesk.sqlite3"});
}

TEST_F(SqliteSettingsSuiteTest, UnusableFolderFallsBackToMemory)
{
    // No folder can be created under /proc, not even by root, so opening the database fails
    // whoever runs the test.
    test::ScopedEnvironment config("XDG_CONFIG_HOME", "/proc/vesk-cannot-create-this");
    auto suite = openSettingsSuite("app.vesk.vesk");
    const SettingsWrite write = suite->setString("k", "v");
    // The value can be read back within this process although the write says that it was not
    // stored. Callers must look at the write result, not at a later read, to know whether a value
    // will last.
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
        // Held until the end of the block, so the write and the removal each wait out the short
        // time-out and give up.
        test::SqliteWriteLock otherWriter(path);
        const SettingsWrite write = suite->setString("displayMode", "clock");
        const SettingsWrite removal = suite->remove("displayMode");
        EXPECT_FALSE(write.isStored());
        EXPECT_FALSE(removal.isStored());
        EXPECT_NE(write.reason().find("database is locked"), std::string::npos) << write.reason();
        EXPECT_NE(removal.reason().find("database is locked"), std::string::npos) << removal.reason();
        // The read goes through while the lock is held, and shows that neither the refused write
        // nor the refused removal left a trace.
        EXPECT_EQ(suite->stringForKey("displayMode"), "temperature");
    }
    EXPECT_TRUE(suite->setString("displayMode", "clock"));
    EXPECT_EQ(SqliteSettingsSuite::open(path)->stringForKey("displayMode"), "clock");
}

TEST_F(SqliteSettingsSuiteTest, AFileThatCannotBeASuiteSaysWhy)
{
    std::filesystem::create_directories(sandbox.folder().file("vesk"));
    std::ofstream(sandbox.folder().file("plain-file")) << "x";
    // Each row pairs a path with a fragment that must occur in the reason, and with whether the
    // failure counts as damage. The last row asks for a folder below a plain file: that cannot be
    // created, but no database is at fault, so damaged is false there.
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
        {"foreign settings table", test::Damage::ForeignSettings, sandbox.suitePath("columns"), "no settings table of ours",
            true},
        {"a settings table without a key", test::Damage::KeylessSettings, sandbox.suitePath("keyless"), "has no key", true},
        {"a damaged page", test::Damage::DamagedPage, sandbox.suitePath("page"), "Page 3", true},
        {"folder under a file", std::nullopt, sandbox.folder().file("plain-file") + "/vesk/s.sqlite3", "cannot be created",
            false},
    };
    for (const auto& row : rows) {
        if (row.damage)
            test::writeDamagedDatabase(row.path, *row.damage);
        // Taken after the damage is written and before opening, so the comparison at the end of
        // the loop covers just what the attempt to open did to the file.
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

    // The text given last is what every refused write answers with, so a caller learns why the
    // file was opened for reading only.
    auto opened = SqliteSettingsSuite::openForReading(path, shortBusyTimeout, "it cannot be moved aside");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SqliteSettingsSuite>>(opened));
    auto& suite = *std::get<std::unique_ptr<SqliteSettingsSuite>>(opened);

    EXPECT_EQ(suite.stringForKey("displayMode"), "clock");
    // Elements of a braced list are evaluated from left to right, so the write and the removal
    // have both run before the first pass of the loop.
    for (const SettingsWrite& write : {suite.setString("displayMode", "temperature"), suite.remove("displayMode")}) {
        EXPECT_FALSE(write.isStored());
        EXPECT_EQ(write.reason(), "it cannot be moved aside");
    }
    EXPECT_EQ(suite.stringForKey("displayMode"), "clock");
    EXPECT_TRUE(test::contentOf(path) == before) << "the file was changed";
}

TEST_F(SqliteSettingsSuiteTest, SuiteNameCannotLeaveTheSettingsFolder)
{
    // Joined to the settings folder as it stands, this name would lead one level up, to
    // escape.sqlite3 beside that folder. The suite still has to work, so the write must be stored
    // elsewhere.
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
        // The lambda captures p by reference, which is fine here: the child works on its own copy
        // of memory from the moment of the fork, where p keeps its value.
        children.push_back(spawnChild([&] {
            // Each commit ends with the log emptied onto the disk, so on a busy machine eight
            // writers queue for each other longer than a person is kept waiting.
            auto suite = SqliteSettingsSuite::open(path, patientBusyTimeout);
            // The code 3 stands for a failed opening and 4 for a failed write, so the parent's
            // failure output tells them apart.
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
    // Eight processes with 200 keys each make 1600 keys. As k stays below 1000, p * 1000 + k is
    // different for every key: p3.k17 holds 3017. A value written under the wrong key would
    // therefore show below.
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
    // The reader has now read the old value once, so an outdated answer kept in memory would show
    // up after the other process has written.
    EXPECT_EQ(reader->stringForKey("displayMode"), "temperature");

    const pid_t writer = spawnChild([&] {
        auto suite = SqliteSettingsSuite::open(path);
        // An opening that fails and a write that fails both end in 4, and the parent then stops
        // before it reads.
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
    // The repeated read gives a remembered value the chance to be used. The removal and the new
    // value that follow must be noticed all the same.
    EXPECT_EQ(second->doubleForKey("cachedTempRaw"), 21.6);
    ASSERT_TRUE(first->remove("cachedTempRaw"));
    EXPECT_FALSE(second->hasObject("cachedTempRaw"));
    ASSERT_TRUE(first->setDouble("cachedTempRaw", -4));
    EXPECT_EQ(second->doubleForKey("cachedTempRaw"), -4);
}

// Runs SQL on the file through a connection of its own, as another program would.
void runForeignSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // An ASSERT leaves only this function, not the test that called it, so a test goes on even
    // when the file could not be opened here.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // SQLite allocates the message only on failure, so it may still be null here. Freeing a null
    // pointer is harmless.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A backup tool or a sync restores an older file by renaming it over the database while a
// saver has it open; or a person removes the file, or its folder.
TEST_F(SqliteSettingsSuiteTest, TheFileAtThePathIsFollowedWhenReplacedOrRemoved)
{
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    const std::string restored = sandbox.folder().path() + "/restored.sqlite3";
    auto running = SqliteSettingsSuite::open(path);
    ASSERT_TRUE(running);
    ASSERT_TRUE(running->setDouble("cachedTempRaw", 4.5));
    {
        // The block closes the backup's only connection before the rename, so its content is all
        // in the one file that gets moved.
        auto backup = SqliteSettingsSuite::open(restored);
        ASSERT_TRUE(backup->setString("displayMode", "clock"));
    }
    // The rename puts another file under the same path, but the open connection still refers to
    // the old one. Without a check of the path, the running suite would go on with a file that no
    // longer has a name.
    ASSERT_EQ(std::rename(restored.c_str(), path.c_str()), 0);

    running->synchronize();

    EXPECT_EQ(running->stringForKey("displayMode"), "clock");
    // The value 4.5 belonged to the replaced file and must vanish with it instead of being carried
    // over.
    EXPECT_FALSE(running->hasObject("cachedTempRaw"));
    ASSERT_TRUE(running->setDouble("cachedTempRaw", 5.5));
    const auto fresh = SqliteSettingsSuite::open(path);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->stringForKey("displayMode"), "clock");
    EXPECT_EQ(fresh->doubleForKey("cachedTempRaw"), 5.5);
    // A replaced file is a sound database, so following it must not set anything aside as damaged.
    EXPECT_TRUE(test::damagedCopiesOf(path).empty());

    // A write follows the file by itself, also where the file or its folder is gone.
    for (const bool wholeFolder : {false, true}) {
        // The first pass removes only the file, the second the whole folder. The log and index go
        // too, so that a new file does not meet those of the old one; in the second pass they are
        // already gone, which remove does not treat as an error.
        std::filesystem::remove_all(wholeFolder ? sandbox.folder().path() + "/vesk" : path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");

        // No synchronize comes before this write. The value differs from pass to pass, so the
        // second pass cannot succeed on what the first one left.
        ASSERT_TRUE(running->setString("displayMode", wholeFolder ? "temperature" : "alternating"));

        EXPECT_EQ(SqliteSettingsSuite::open(path)->stringForKey("displayMode"), wholeFolder ? "temperature" : "alternating");
    }
}

// So that a file renamed over the database never meets the log of another one.
TEST_F(SqliteSettingsSuiteTest, EveryWriteEndsWithAnEmptyLog)
{
    const std::string path = sandbox.suitePath("logs");
    auto suite = SqliteSettingsSuite::open(path);
    ASSERT_TRUE(suite->setString("fontName", "Roboto"));
    ASSERT_TRUE(suite->remove("fontName"));
    ASSERT_TRUE(suite->setData("blob", Data(5000, 7)));

    // The log still exists because the suite is open; SQLite deletes it when the last connection
    // closes. It has to be there with size 0.
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
    // Reading the value back shows that the log was emptied into the database and its content not
    // just dropped.
    EXPECT_EQ(SqliteSettingsSuite::open(path)->dataForKey("blob"), Data(5000, 7));
}

// Rows another program wrote: no value of the kind they claim, never a crash.
TEST_F(SqliteSettingsSuiteTest, ForeignRowsAreNoValues)
{
    const std::string path = sandbox.suitePath("foreign-rows");
    ASSERT_TRUE(SqliteSettingsSuite::open(path)->setString("displayMode", "clock"));
    // The columns are key, kind and value. The first rows claim a kind that their value does not
    // have, two carry a kind that is unknown or no number, and the last has a blob as its key,
    // which a lookup by text must not find.
    runForeignSql(path,
        "INSERT INTO settings VALUES ('textAsInteger', 1, 'seven');"
        "INSERT INTO settings VALUES ('blobAsBool', 0, x'0102');"
        "INSERT INTO settings VALUES ('nullText', 3, NULL);"
        "INSERT INTO settings VALUES ('unknownKind', 9, 1);"
        "INSERT INTO settings VALUES ('kindAsText', 'x', 1);"
        "INSERT INTO settings VALUES ('hugeBlobAsText', 3, zeroblob(1000000));"
        "INSERT INTO settings VALUES (x'6b6579', 3, 'a key that is a blob');");
    const auto suite = SqliteSettingsSuite::open(path);
    ASSERT_TRUE(suite);

    for (const char* key : {"textAsInteger", "blobAsBool", "nullText", "unknownKind", "kindAsText", "hugeBlobAsText", "key"})
        EXPECT_FALSE(suite->hasObject(key)) << key;
    EXPECT_EQ(suite->stringForKey("displayMode"), "clock");
    const auto keys = suite->keys();
    // The rows of the other program must neither hide the good key nor make it appear twice.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "displayMode"), 1);
    // Rows that cannot be used are passed over as absent and do not count as a failure to read the
    // file.
    EXPECT_EQ(suite->readFailure(), std::nullopt);
}

// A table of another version's making whose key may be NULL (SQLite lets a key of a table with
// row ids be NULL).
TEST_F(SqliteSettingsSuiteTest, ARowWithoutAKeyIsLeftOut)
{
    const std::string path = sandbox.suitePath("null-key");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The table is made before the suite opens the file. It has the expected columns and a key, so
    // it is accepted as a settings table even though its key column lacks NOT NULL.
    runForeignSql(path,
        "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
        "INSERT INTO settings VALUES (NULL, 3, 'no key');"
        "INSERT INTO settings VALUES ('displayMode', 3, 'clock');");
    const auto suite = SqliteSettingsSuite::open(path);
    ASSERT_TRUE(suite);

    // The row without a key is left out entirely and does not turn up as an empty name.
    EXPECT_EQ(suite->keys(), std::vector<std::string> {"displayMode"});
    EXPECT_EQ(suite->stringForKey("displayMode"), "clock");
}

}  // namespace
}  // namespace vesk
