/*
 * Stores settings as rows of key, kind and value in SQLite, through four statements prepared once
 * per connection. open() sets up the file, the table and the statements before a caller gets the
 * suite. After that, each read or write takes m_mutex, because the connection is opened without
 * SQLite's own locking and the statements and cache are shared. object() answers from m_cache
 * while refreshCache() finds the index header unchanged. set() and remove() leave the cache alone:
 * their commit changes the header, and the next read drops the old values.
 */
#include "platform/SqliteSettingsSuite.h"

#include <sqlite3.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace vesk {

namespace {

constexpr int busyTimeoutMilliseconds = 10'000;

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Switching to WAL needs a moment of exclusive access; when several processes open a new
// suite at once, one of them may have to wait for another.
bool enableWriteAheadLog(sqlite3* db)
{
    // Only a busy or locked database is worth another try. The pauses add up to 200 x 10 ms, about
    // 2 s, on top of any time spent inside SQLite.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return true;
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The kind column decides how value is read, since the stored value alone is not enough: true and
// the integer 1 are both stored as 1. An unknown kind reads as an empty string.
SettingsValue columnValue(sqlite3_stmt* statement)
{
    switch (static_cast<SettingsKind>(sqlite3_column_int(statement, 0))) {
    case SettingsKind::Bool:
        return sqlite3_column_int64(statement, 1) != 0;
    case SettingsKind::Integer:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, 1));
    case SettingsKind::Double:
        return sqlite3_column_double(statement, 1);
    case SettingsKind::Text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
    }
    case SettingsKind::Data: {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
        return Data(bytes, bytes + sqlite3_column_bytes(statement, 1));
    }
    }
    return std::string();
}

// SQLITE_TRANSIENT makes SQLite copy text and bytes during the call. An empty Data may have a null
// data() and then binds as NULL, which columnValue() turns back into empty Data.
void bindValue(sqlite3_stmt* statement, int index, const SettingsValue& value)
{
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>)
            sqlite3_bind_int(statement, index, v ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            sqlite3_bind_int64(statement, index, v);
        else if constexpr (std::is_same_v<T, double>)
            sqlite3_bind_double(statement, index, v);
        else if constexpr (std::is_same_v<T, std::string>)
            sqlite3_bind_text(statement, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_blob(statement, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }, value);
}

// The key outlives the statement's use of it: every caller resets the statement before returning.
void bindKey(sqlite3_stmt* statement, const std::string& key)
{
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

std::unique_ptr<SqliteSettingsSuite> SqliteSettingsSuite::open(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it has to be closed here
        // too.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    // The value column has no declared type, so SQLite keeps each value as it was bound.
    const bool ready = enableWriteAheadLog(db)
        && execute(db, "PRAGMA synchronous=NORMAL")
        && execute(db, "CREATE TABLE IF NOT EXISTS settings ("
                       "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    if (!ready) {
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteSettingsSuite> suite(new SqliteSettingsSuite(db, path));
    // Opened after the statements above, which make SQLite create the "-shm" file. If this fails,
    // m_walIndex is negative and every read goes to the database.
    suite->m_walIndex = ::open((path + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (!suite->prepareStatements())
        return nullptr;
    return suite;
}

SqliteSettingsSuite::SqliteSettingsSuite(sqlite3* db, std::string path)
    : m_db(db)
    , m_path(std::move(path))
{
}

SqliteSettingsSuite::~SqliteSettingsSuite()
{
    // SQLite refuses to close a connection with unfinalized statements, so they go first; null
    // ones, left by a failed prepareStatements(), are ignored. The index descriptor goes last
    // because closing any descriptor of a file drops the process's POSIX locks on it, including
    // those this connection holds.
    for (sqlite3_stmt* statement : {m_select, m_upsert, m_delete, m_keys})
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
    if (m_walIndex >= 0)
        ::close(m_walIndex);
}

bool SqliteSettingsSuite::prepareStatements()
{
    const auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM settings WHERE key = ?1", &m_select)
        && prepare("INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value", &m_upsert)
        && prepare("DELETE FROM settings WHERE key = ?1", &m_delete)
        && prepare("SELECT key FROM settings ORDER BY key", &m_keys);
}

// The first 96 bytes of the "-shm" file are the two copies of the WAL-index header, which every
// commit rewrites (frame count, checksums, salts). While they are unchanged, so is the data.
// Reading them with pread() costs one system call where a real read takes the read-mark locks.
// Returns whether values read now may be kept.
bool SqliteSettingsSuite::refreshCache() const
{
    std::array<std::uint8_t, 96> header {};
    if (m_walIndex < 0 || pread(m_walIndex, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
        m_cache.clear();
        return false;
    }
    if (header != m_seenWalIndexHeader) {
        m_seenWalIndexHeader = header;
        m_cache.clear();
    }
    return true;
}

std::optional<SettingsValue> SqliteSettingsSuite::object(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    // The header is sampled before the database is read. If a commit lands in between, the value
    // is new but the recorded header old, so the next call clears the cache; the other order could
    // keep an old value under a new header. A missing key is cached too, as none.
    const bool cacheable = refreshCache();
    if (const auto cached = m_cache.find(key); cacheable && cached != m_cache.end())
        return cached->second;
    auto value = readFromDatabase(key);
    if (cacheable)
        m_cache.emplace(key, value);
    return value;
}

std::optional<SettingsValue> SqliteSettingsSuite::readFromDatabase(const std::string& key) const
{
    bindKey(m_select, key);
    std::optional<SettingsValue> value;
    if (sqlite3_step(m_select) == SQLITE_ROW)
        value = columnValue(m_select);
    // The value is copied out before this, as a reset invalidates the column pointers. The reset
    // also ends the read transaction; without it the connection would hold on to an old snapshot.
    sqlite3_reset(m_select);
    return value;
}

void SqliteSettingsSuite::runWrite(sqlite3_stmt* statement)
{
    // The busy handler waits for other writers; a write that still finds the database busy is
    // tried again rather than dropped.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
    }
    // Drops the pointer to the caller's key and SQLite's copy of the value.
    sqlite3_clear_bindings(statement);
}

void SqliteSettingsSuite::set(const std::string& key, const SettingsValue& value)
{
    std::lock_guard lock(m_mutex);
    bindKey(m_upsert, key);
    sqlite3_bind_int(m_upsert, 2, static_cast<int>(kindOf(value)));
    bindValue(m_upsert, 3, value);
    runWrite(m_upsert);
}

void SqliteSettingsSuite::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    bindKey(m_delete, key);
    runWrite(m_delete);
}

std::vector<std::string> SqliteSettingsSuite::keys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    // Asked of the database each time, because the cache holds only keys that were looked up.
    while (sqlite3_step(m_keys) == SQLITE_ROW)
        result.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(m_keys, 0)));
    sqlite3_reset(m_keys);
    return result;
}

}  // namespace vesk
