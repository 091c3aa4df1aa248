/*
 * Checks how a settings database is opened when the file at its path is damaged, foreign or
 * locked. Damage leads to the file being moved aside with its content intact, one notice line and
 * a fresh database at the old path; a lock leads to none of these. The fixture gives each test its
 * own folder path and collects notices in a string stream. The last test forks several processes
 * to run the same recovery at the same moment.
 */
#include "platform/settings/SettingsDatabaseOpener.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "support/DamagedDatabase.h"
#include "support/SettingsSandbox.h"
#include "support/SqliteWriteLock.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk {
namespace {

using test::Damage;

constexpr double shortBusyTimeout = 0.05;  // seconds

// Gives the exit code of the child, or -1 when a signal ended it, so a crashed child is not
// mistaken for one that returned 0.
int waitForExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts line breaks, so a notice is counted only if it ends with one.
std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SettingsDatabaseOpenerTest : public testing::Test {
protected:
    // The tests put files at path() before the opener has run, so the folder has to exist first.
    void SetUp() override { std::filesystem::create_directories(folder()); }

    [[nodiscard]] std::string folder() const { return sandbox.folder().file("vesk"); }
    [[nodiscard]] std::string path() const { return sandbox.suitePath("app.vesk.vesk"); }
    // Every call builds a new opener, but all of them write to the same stream, so notices add up
    // over the opens of one test.
    [[nodiscard]] std::unique_ptr<SettingsSuite> open(double busyTimeout = commandBusyTimeout)
    {
        return SettingsDatabaseOpener(busyTimeout, notices).open(path());
    }

    test::SettingsSandbox sandbox;
    std::ostringstream notices;
};

struct DamageCase {
    const char* name;
    Damage damage;
};

class SettingsDatabaseOpenerDamageTest : public SettingsDatabaseOpenerTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsDatabaseOpenerDamageTest, MovesTheDamagedFileAsideWithItsBytesAndStartsAFreshOne)
{
    test::writeDamagedDatabase(path(), GetParam().damage);
    // Read before opening, because afterwards the path holds the fresh database.
    const std::string damagedContent = test::contentOf(path());

    auto suite = open();
    ASSERT_TRUE(suite->setString("displayMode", "alternating"));

    const auto copies = test::damagedCopiesOf(path());
    ASSERT_EQ(copies.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure output.
    EXPECT_TRUE(test::contentOf(copies.front()) == damagedContent) << "the copy differs from the damaged file";
    EXPECT_EQ(lineCount(notices.str()), 1u) << notices.str();
    EXPECT_NE(notices.str().find(path()), std::string::npos) << notices.str();
    EXPECT_NE(notices.str().find("moved to " + copies.front()), std::string::npos) << notices.str();
    EXPECT_EQ(SqliteSettingsSuite::open(path())->stringForKey("displayMode"), "alternating");
    // The fresh database, its log and index and the copy set aside must all begin with the
    // database's file name. Any other entry would mean that settings went to a second place.
    for (const auto& entry : test::entriesOf(folder()))
        EXPECT_EQ(entry.rfind("app.vesk.vesk.sqlite3", 0), 0u) << "another store appeared: " << entry;
}

INSTANTIATE_TEST_SUITE_P(Damages, SettingsDatabaseOpenerDamageTest,
    testing::Values(DamageCase {"Garbage", Damage::Garbage}, DamageCase {"Truncated", Damage::Truncated},
        DamageCase {"Directory", Damage::Directory}, DamageCase {"ForeignSchema", Damage::ForeignSchema},
        DamageCase {"ForeignSettings", Damage::ForeignSettings}, DamageCase {"KeylessSettings", Damage::KeylessSettings},
        DamageCase {"DamagedPage", Damage::DamagedPage}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A foreign database in WAL mode keeps part of its content in its log; the copy set aside must
// still read as it did, so its log and index travel with it.
TEST_F(SettingsDatabaseOpenerTest, TheDamagedFilesLogTravelsWithIt)
{
    // This connection stays open while the opener works. Closing the last connection would make
    // SQLite write the log back into the database file and delete it, and there would be no log
    // left to move.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                  "PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT);"
                  "INSERT INTO notes VALUES ('kept in the log');",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_TRUE(std::filesystem::exists(path() + "-wal"));

    auto suite = open();
    ASSERT_TRUE(suite->setBool("ambientMode", true));
    sqlite3_close(other);

    const auto copies = test::damagedCopiesOf(path());
    ASSERT_EQ(copies.size(), 1u);
    sqlite3* copy = nullptr;
    // SQLite looks for a log under the name of the database plus -wal. The row is found only if
    // the moved log was named to match the copy.
    ASSERT_EQ(sqlite3_open_v2(copies.front().c_str(), &copy, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT text FROM notes", -1, &select, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), "kept in the log");
    sqlite3_finalize(select);
    sqlite3_close(copy);
    EXPECT_TRUE(SqliteSettingsSuite::open(path())->boolForKey("ambientMode"));
}

TEST_F(SettingsDatabaseOpenerTest, AnEarlierDamagedCopyIsNeverOverwritten)
{
    test::writeDamagedDatabase(path(), Damage::Garbage);
    ASSERT_TRUE(open()->setBool("ambientMode", true));
    // The second damaged file is built under another name and renamed into place once the first
    // recovery's database, log and index are gone. Otherwise the log of one database could lie
    // beside the file of another.
    test::writeDamagedDatabase(path() + ".new", Damage::ForeignSchema);
    std::filesystem::remove(path());
    std::filesystem::remove(path() + "-wal");
    std::filesystem::remove(path() + "-shm");
    std::filesystem::rename(path() + ".new", path());

    ASSERT_TRUE(open()->setBool("ambientMode", false));

    const auto copies = test::damagedCopiesOf(path());
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents {test::contentOf(copies[0]), test::contentOf(copies[1])};
    // One copy holds the garbage and the other the foreign schema. Equal contents would mean that
    // the first copy was lost.
    EXPECT_NE(contents[0], contents[1]);
    EXPECT_EQ(lineCount(notices.str()), 2u) << notices.str();
}

// One way of holding the database: what the other connection blocks, and whether the file stays in
// WAL mode or is switched to a rollback journal first.
struct LockCase {
    const char* name;
    test::SqliteWriteLock::Blocks blocks;
    bool walMode;
};

class SettingsDatabaseOpenerLockTest : public SettingsDatabaseOpenerTest, public testing::WithParamInterface<LockCase> {};

// A database that another process holds is waited for and then left alone: busy is no damage.
TEST_P(SettingsDatabaseOpenerLockTest, ALockedDatabaseIsNeverMovedAside)
{
    {
        // The block closes the suite before the journal mode is changed, since SQLite can leave
        // WAL mode only while no other connection has the file open.
        auto suite = SqliteSettingsSuite::open(path());
        ASSERT_TRUE(suite->setString("displayMode", "clock"));
    }
    if (!GetParam().walMode) {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = test::contentOf(path());
    {
        test::SqliteWriteLock otherProcess(path(), GetParam().blocks);
        // Opened while the lock is already held, so both the opening and the write run into it.
        // The short time-out keeps that wait brief.
        auto suite = open(shortBusyTimeout);
        const SettingsWrite write = suite->setString("displayMode", "temperature");
        EXPECT_FALSE(write.isStored());
        EXPECT_NE(write.reason().find("database is locked"), std::string::npos) << write.reason();
        // In WAL mode readers carry on beside a writer, so the old value is still readable. The
        // exclusive lock without WAL keeps readers out too, so no value is expected there.
        if (GetParam().walMode) {
            EXPECT_EQ(suite->stringForKey("displayMode"), "clock");
        }
    }
    EXPECT_TRUE(test::damagedCopiesOf(path()).empty());
    EXPECT_EQ(notices.str(), "");
    EXPECT_TRUE(test::contentOf(path()) == before) << "the file was changed";
    EXPECT_EQ(open()->stringForKey("displayMode"), "clock");
}

INSTANTIATE_TEST_SUITE_P(Locks, SettingsDatabaseOpenerLockTest,
    testing::Values(LockCase {"WriteLock", test::SqliteWriteLock::Blocks::Writers, true},
        LockCase {"ExclusiveLockWithoutWal", test::SqliteWriteLock::Blocks::ReadersToo, false}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// Several programs start on the same damaged file at the same moment: one of them moves it,
// and every one of them ends on the one fresh database.
TEST_F(SettingsDatabaseOpenerTest, ProcessesFindingTheDamageAtOnceShareOneFreshDatabase)
{
    test::writeDamagedDatabase(path(), Damage::Garbage);
    const std::string damagedContent = test::contentOf(path());
    constexpr int processes = 6;
    // After fork a child shares no memory with the test, so its exit code is the only report of
    // whether it stored its value and whether it wrote a notice.
    enum Exit { StoredQuietly = 0, NotStored = 1, StoredAndMovedAside = 2 };
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The pipe reports its end only when every write end is closed. A child that kept its
            // own copy would block forever in the read below.
            close(start[1]);
            char go;
            // No byte is ever sent. The read returns when the parent closes the last write end,
            // which releases all the children together.
            static_cast<void>(read(start[0], &go, 1));
            std::ostringstream ownNotices;
            auto suite = SettingsDatabaseOpener(commandBusyTimeout, ownNotices).open(path());
            if (!suite->setInteger("process" + std::to_string(p), p))
                _exit(NotStored);
            // _exit ends the child at once, so it neither goes on with the test body nor runs the
            // exit handlers inherited from the parent.
            _exit(ownNotices.str().empty() ? StoredQuietly : StoredAndMovedAside);
        }
        children.push_back(pid);
    }
    close(start[0]);
    // This is the starting signal; it comes after the last fork so that no child gets ahead of the
    // others.
    close(start[1]);

    std::vector<int> exits;
    for (pid_t child : children)
        exits.push_back(waitForExit(child));

    // With six processes, one must report 2 and five must report 0, in whatever order. A failed
    // write or a crash makes one of the two counts wrong.
    EXPECT_EQ(std::count(exits.begin(), exits.end(), StoredAndMovedAside), 1) << testing::PrintToString(exits);
    EXPECT_EQ(std::count(exits.begin(), exits.end(), StoredQuietly), processes - 1) << testing::PrintToString(exits);
    const auto copies = test::damagedCopiesOf(path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(test::contentOf(copies.front()) == damagedContent) << "the copy differs from the damaged file";
    // Each child wrote a key of its own, process0 to process5. Finding all six here shows that
    // none of them stored its value in the file that was moved away.
    auto fresh = SqliteSettingsSuite::open(path());
    ASSERT_TRUE(fresh);
    for (int p = 0; p < processes; ++p)
        EXPECT_EQ(fresh->integerForKey("process" + std::to_string(p)), p);
}

}  // namespace
}  // namespace vesk
