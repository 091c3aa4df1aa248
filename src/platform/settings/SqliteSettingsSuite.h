#pragma once

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIdentity.h"
#include "platform/settings/SettingsSuite.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace vesk {

// A suite in one SQLite database file. WAL mode lets many processes read while one writes;
// each write is its own transaction, so concurrent writers never lose each other's keys, and
// every read sees the latest committed value. Reads are served from memory while the database's
// write-ahead-log index shows that nothing was committed since they were read.
class SqliteSettingsSuite final : public SettingsSuite {
public:
    // Why a file could not be opened as a suite. A file that is not a settings database (SQLite
    // finds it damaged or no database at all, it holds tables but none of ours, or it is no
    // regular file) is `damaged`; a busy or locked database never is.
    struct OpenFailure {
        bool damaged;
        std::string reason;
    };

    // The suite in that file, or why it cannot be opened; a file that cannot be opened is left
    // exactly as it was. A file this process may only read, or one in a folder it may not
    // write, opens for reading, and its writes are not stored, with that reason. A write waits at most `busyTimeout` seconds for another process's write
    // to end.
    [[nodiscard]] static std::variant<std::unique_ptr<SqliteSettingsSuite>, OpenFailure> openWithReason(
        const std::string& path, double busyTimeout = saverBusyTimeout);
    // The same without the reason: none when it cannot be opened.
    [[nodiscard]] static std::unique_ptr<SqliteSettingsSuite> open(
        const std::string& path, double busyTimeout = saverBusyTimeout);
    // The suite in that file for reading only, even when its checks fail: whatever SQLite can
    // still read is read, and every write fails with `whyNotWritable`.
    [[nodiscard]] static std::variant<std::unique_ptr<SqliteSettingsSuite>, OpenFailure> openForReading(
        const std::string& path, double busyTimeout, std::string whyNotWritable);

    [[nodiscard]] std::optional<SettingsValue> object(const std::string& key) const override;
    // A write first follows the file at the suite's path (see synchronize): it never goes to a
    // file that is no longer there. It ends with the log emptied into the database, so a file
    // renamed over this one never meets a log of another file.
    [[nodiscard]] SettingsWrite set(const std::string& key, const SettingsValue& value) override;
    [[nodiscard]] SettingsWrite remove(const std::string& key) override;
    // Rows whose key is not text are left out.
    [[nodiscard]] std::vector<std::string> keys() const override;
    // When the file at the path is no longer the one opened (another program renamed a file over
    // it, or removed it), opens the one there now, or a fresh one where there is none.
    void synchronize() override;
    [[nodiscard]] std::optional<std::string> readFailure() const override;

    [[nodiscard]] const std::string& path() const { return m_path; }

    ~SqliteSettingsSuite() override;
    SqliteSettingsSuite(const SqliteSettingsSuite&) = delete;
    SqliteSettingsSuite& operator=(const SqliteSettingsSuite&) = delete;

private:
    // Release the handles in the source file, the only one that includes SQLite.
    struct CloseConnection {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Connection = std::unique_ptr<sqlite3, CloseConnection>;
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    // One open file: the connection, its statements and what is known of the file.
    struct Database {
        // Declared first, so the statements are finalized before the connection closes.
        Connection db;
        Statement select;
        Statement upsert;
        Statement remove;
        Statement keys;
        FileDescriptor walIndex;  // read-only, of the "-shm" file
        std::optional<FileIdentity> identity;
        std::optional<std::string> whyNotWritable;
    };

    SqliteSettingsSuite(std::unique_ptr<Database> database, std::string path, double busyTimeout);
    [[nodiscard]] static std::variant<std::unique_ptr<SqliteSettingsSuite>, OpenFailure> openReadOnly(
        const std::string& path, double busyTimeout, std::string whyNotWritable);
    [[nodiscard]] static std::variant<std::unique_ptr<SqliteSettingsSuite>, OpenFailure> wrapConnection(
        Connection db, const std::string& path, double busyTimeout, std::optional<std::string> whyNotWritable);
    [[nodiscard]] static bool prepareStatements(Database& database);
    // Whether the file at the path is the one open, else opens that one; the reason it cannot.
    [[nodiscard]] std::optional<std::string> followFileLocked();
    [[nodiscard]] SettingsWrite runWrite(sqlite3_stmt* statement);
    void emptyLog();
    bool refreshCache() const;
    [[nodiscard]] std::optional<SettingsValue> readFromDatabase(const std::string& key) const;

    std::unique_ptr<Database> m_database;
    std::string m_path;
    double m_busyTimeout;  // seconds
    mutable std::array<std::uint8_t, 96> m_seenWalIndexHeader {};
    mutable std::unordered_map<std::string, std::optional<SettingsValue>> m_cache;
    mutable std::optional<std::string> m_readFailure;
    mutable std::mutex m_mutex;
};

}  // namespace vesk
