#include "platform/settings/SqliteSettingsSuite.h"

#include "platform/values/UniqueHandle.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <thread>
#include <unistd.h>

namespace vesk {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

Deadline deadlineAfter(double seconds)
{
    return std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// The busy handler of the next step waits no longer than what is left until the deadline.
void waitAtMostUntil(sqlite3* db, Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    sqlite3_busy_timeout(db, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

bool isBusy(int rc)
{
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// A moment between attempts that found the database busy without waiting for it.
void pauseBeforeRetry()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Switching to WAL needs a moment of exclusive access; when several processes open a new
// suite at once, one of them may have to wait for another, but no longer than a write would.
int enableWriteAheadLog(sqlite3* db, double busyTimeout)
{
    const Deadline deadline = deadlineAfter(busyTimeout);
    for (;;) {
        const int rc = execute(db, "PRAGMA journal_mode=WAL");
        if (!isBusy(rc) || std::chrono::steady_clock::now() >= deadline)
            return rc;
        pauseBeforeRetry();
    }
}

bool isDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

SqliteSettingsSuite::OpenFailure failureOf(sqlite3* db, int rc, const std::string& path)
{
    return {isDamage(rc), path + " cannot be opened: " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

SqliteSettingsSuite::OpenFailure damage(const std::string& path, const std::string& why)
{
    return {true, path + " is not a settings database: " + why};
}

std::optional<SqliteSettingsSuite::OpenFailure> whyNotARegularFile(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found
        || status.type() == std::filesystem::file_type::regular)
        return std::nullopt;
    return damage(path, "it is not a regular file");
}

// The texts of the first column of every row, or the step's error code.
std::variant<std::vector<std::string>, int> columnTexts(sqlite3* db, const char* sql)
{
    sqlite3_stmt* prepared = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &prepared, nullptr);
    const UniqueHandle<sqlite3_stmt, sqlite3_finalize> statement(prepared);
    std::vector<std::string> texts;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        texts.emplace_back(text ? text : "");
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE)
        return rc;
    return texts;
}

// SQLite heads its findings with the name of the database checked.
std::string lastLine(const std::string& text)
{
    const auto lineStart = text.find_last_of('\n');
    return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}

// A database is ours when SQLite finds nothing wrong with it and it holds our settings table,
// or nothing yet (a new file). Pages that cannot be read fail SQLite's own quick check.
std::optional<SqliteSettingsSuite::OpenFailure> checkSettingsDatabase(sqlite3* db, const std::string& path)
{
    const auto check = columnTexts(db, "PRAGMA quick_check(1)");
    if (const int* rc = std::get_if<int>(&check))
        return failureOf(db, *rc, path);
    const auto& findings = std::get<std::vector<std::string>>(check);
    if (findings != std::vector<std::string> {"ok"})
        return damage(path, findings.empty() ? "SQLite cannot check it" : lastLine(findings.front()));
    const auto objects = columnTexts(db, "SELECT name FROM sqlite_schema");
    const auto columns = columnTexts(db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid");
    for (const auto* answer : {&objects, &columns}) {
        if (const int* rc = std::get_if<int>(answer))
            return failureOf(db, *rc, path);
    }
    if (std::get<std::vector<std::string>>(objects).empty())
        return std::nullopt;
    if (std::get<std::vector<std::string>>(columns) != std::vector<std::string> {"key", "kind", "value"})
        return damage(path, "it holds no settings table of ours");
    return std::nullopt;
}

// A file this process may not write is read as it is: neither its journal mode nor its tables
// can change. Nothing is changed in a file before it is known to be ours.
std::optional<SqliteSettingsSuite::OpenFailure> prepareForWriting(sqlite3* db, const std::string& path,
    double busyTimeout)
{
    if (auto failure = checkSettingsDatabase(db, path))
        return failure;
    int rc = enableWriteAheadLog(db, busyTimeout);
    if (rc == SQLITE_OK)
        rc = execute(db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK)
        rc = execute(db, "CREATE TABLE IF NOT EXISTS settings ("
                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK)
        return failureOf(db, rc, path);
    return std::nullopt;
}

SettingsValue columnValue(sqlite3_stmt* statement)
{
    switch (static_cast<SettingsKind>(sqlite3_column_int(statement, 0))) {
    case SettingsKind::Bool:
        return sqlite3_column_int64(statement, 1) != 0;
    case SettingsKind::Integer:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, 1));
    case SettingsKind::Double:
        // SQLite stores NaN as NULL, which would otherwise read back as 0.
        if (sqlite3_column_type(statement, 1) == SQLITE_NULL)
            return std::numeric_limits<double>::quiet_NaN();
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

void SqliteSettingsSuite::CloseConnection::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

void SqliteSettingsSuite::FinalizeStatement::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure>
SqliteSettingsSuite::openWithReason(const std::string& path, double busyTimeout)
{
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return OpenFailure {false, "the folder " + folder.string() + " cannot be created: " + error.message()};
    if (auto failure = whyNotARegularFile(path))
        return *failure;
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(opened);
    if (rc != SQLITE_OK)
        return failureOf(db.get(), rc, path);
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::lround(busyTimeout * 1000)));
    const bool writable = sqlite3_db_readonly(db.get(), "main") == 0;
    if (auto failure = writable ? prepareForWriting(db.get(), path, busyTimeout) : checkSettingsDatabase(db.get(), path))
        return *failure;
    return wrapConnection(std::move(db), path, busyTimeout);
}

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure>
SqliteSettingsSuite::openForReading(const std::string& path, double busyTimeout, std::string whyNotWritable)
{
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(opened);
    if (rc != SQLITE_OK)
        return failureOf(db.get(), rc, path);
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::lround(busyTimeout * 1000)));
    auto wrapped = wrapConnection(std::move(db), path, busyTimeout);
    if (auto* suite = std::get_if<std::unique_ptr<SqliteSettingsSuite>>(&wrapped))
        (*suite)->m_whyNotWritable = std::move(whyNotWritable);
    return wrapped;
}

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure>
SqliteSettingsSuite::wrapConnection(Connection db, const std::string& path, double busyTimeout)
{
    std::unique_ptr<SqliteSettingsSuite> suite(new SqliteSettingsSuite(std::move(db), path, busyTimeout));
    if (!suite->prepareStatements())
        return failureOf(suite->m_db.get(), sqlite3_errcode(suite->m_db.get()), path);
    suite->m_walIndex = FileDescriptor(::open((path + "-shm").c_str(), O_RDONLY | O_CLOEXEC));
    return suite;
}

std::unique_ptr<SqliteSettingsSuite> SqliteSettingsSuite::open(const std::string& path, double busyTimeout)
{
    auto opened = openWithReason(path, busyTimeout);
    if (auto* suite = std::get_if<std::unique_ptr<SqliteSettingsSuite>>(&opened))
        return std::move(*suite);
    return nullptr;
}

SqliteSettingsSuite::SqliteSettingsSuite(Connection db, std::string path, double busyTimeout)
    : m_db(std::move(db))
    , m_path(std::move(path))
    , m_busyTimeout(busyTimeout)
{
}

SqliteSettingsSuite::~SqliteSettingsSuite() = default;

bool SqliteSettingsSuite::prepareStatements()
{
    const auto prepare = [this](const char* sql, Statement& statement) {
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return rc == SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM settings WHERE key = ?1", m_select)
        && prepare("INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value", m_upsert)
        && prepare("DELETE FROM settings WHERE key = ?1", m_delete)
        && prepare("SELECT key FROM settings ORDER BY key", m_keys);
}

// The first 96 bytes of the "-shm" file are the two copies of the WAL-index header, which every
// commit rewrites (frame count, checksums, salts). While they are unchanged, so is the data.
// Reading them with pread() costs one system call where a real read takes the read-mark locks.
// Returns whether values read now may be kept.
bool SqliteSettingsSuite::refreshCache() const
{
    std::array<std::uint8_t, 96> header {};
    if (!m_walIndex.isOpen() || pread(m_walIndex.get(), header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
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
    sqlite3_stmt* select = m_select.get();
    bindKey(select, key);
    std::optional<SettingsValue> value;
    if (sqlite3_step(select) == SQLITE_ROW)
        value = columnValue(select);
    sqlite3_reset(select);
    return value;
}

SettingsWrite SqliteSettingsSuite::runWrite(sqlite3_stmt* statement)
{
    // The busy handler waits for other writers; a write that finds the database busy without
    // waiting is tried again while the busy time-out lasts, rather than dropped.
    const Deadline deadline = deadlineAfter(m_busyTimeout);
    int rc = SQLITE_OK;
    std::string error;
    for (;;) {
        waitAtMostUntil(m_db.get(), deadline);
        rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE)
            error = sqlite3_errmsg(m_db.get());
        sqlite3_reset(statement);
        if (!isBusy(rc) || std::chrono::steady_clock::now() >= deadline)
            break;
        pauseBeforeRetry();
    }
    sqlite3_clear_bindings(statement);
    sqlite3_busy_timeout(m_db.get(), static_cast<int>(std::lround(m_busyTimeout * 1000)));
    if (rc == SQLITE_DONE)
        return SettingsWrite::stored();
    return SettingsWrite::notStored(error + " (" + m_path + ")");
}

SettingsWrite SqliteSettingsSuite::set(const std::string& key, const SettingsValue& value)
{
    std::lock_guard lock(m_mutex);
    if (m_whyNotWritable)
        return SettingsWrite::notStored(*m_whyNotWritable);
    sqlite3_stmt* upsert = m_upsert.get();
    bindKey(upsert, key);
    sqlite3_bind_int(upsert, 2, static_cast<int>(kindOf(value)));
    bindValue(upsert, 3, value);
    return runWrite(upsert);
}

SettingsWrite SqliteSettingsSuite::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (m_whyNotWritable)
        return SettingsWrite::notStored(*m_whyNotWritable);
    bindKey(m_delete.get(), key);
    return runWrite(m_delete.get());
}

std::vector<std::string> SqliteSettingsSuite::keys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    sqlite3_stmt* keys = m_keys.get();
    while (sqlite3_step(keys) == SQLITE_ROW)
        result.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(keys, 0)));
    sqlite3_reset(keys);
    return result;
}

}  // namespace vesk
