#pragma once

#include "platform/SettingsSuite.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace vesk {

// A suite in one SQLite database file. WAL mode lets many processes read while one writes;
// each write is its own transaction, so concurrent writers never lose each other's keys, and
// every read sees the latest committed value. Reads are served from memory while the database's
// write-ahead-log index shows that nothing was committed since they were read.
class SqliteSettingsSuite final : public SettingsSuite {
public:
    // None when the file cannot be created or is not a settings database; such a file is left
    // exactly as it was.
    [[nodiscard]] static std::unique_ptr<SqliteSettingsSuite> open(const std::string& path);
    ~SqliteSettingsSuite() override;

    [[nodiscard]] std::optional<SettingsValue> object(const std::string& key) const override;
    void set(const std::string& key, const SettingsValue& value) override;
    void remove(const std::string& key) override;
    [[nodiscard]] std::vector<std::string> keys() const override;
    void synchronize() override { }

    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    SqliteSettingsSuite(sqlite3* db, std::string path);
    bool prepareStatements();
    void runWrite(sqlite3_stmt* statement);
    bool refreshCache() const;
    [[nodiscard]] std::optional<SettingsValue> readFromDatabase(const std::string& key) const;

    sqlite3* m_db;
    std::string m_path;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_keys = nullptr;
    int m_walIndex = -1;  // read-only descriptor of the "-shm" file
    mutable std::array<std::uint8_t, 96> m_seenWalIndexHeader {};
    mutable std::unordered_map<std::string, std::optional<SettingsValue>> m_cache;
    mutable std::mutex m_mutex;
};

}  // namespace vesk
