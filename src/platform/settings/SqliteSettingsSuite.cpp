#include "platform/settings/SqliteSettingsSuite.h"

#include "platform/values/UniqueHandle.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    if (error || status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::regular)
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
    // Without its key as the table's key, no value could be written.
    const auto keyColumn = columnTexts(db, "SELECT pk FROM pragma_table_info('settings') WHERE name = 'key'");
    if (const int* rc = std::get_if<int>(&keyColumn))
        return failureOf(db, *rc, path);
    if (std::get<std::vector<std::string>>(keyColumn) != std::vector<std::string> {"1"})
        return damage(path, "its settings table has no key");
    return std::nullopt;
}

// A file this process may not write is read as it is: neither its journal mode nor its tables
// can change. Nothing is changed in a file before it is known to be ours.
std::optional<SqliteSettingsSuite::OpenFailure> prepareForWriting(sqlite3* db, const std::string& path, double busyTimeout)
{
    if (auto failure = checkSettingsDatabase(db, path))
        return failure;
    int rc = enableWriteAheadLog(db, busyTimeout);
    if (rc == SQLITE_OK)
        rc = execute(db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK)
        rc = execute(db,
            "CREATE TABLE IF NOT EXISTS settings ("
            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK)
        return failureOf(db, rc, path);
    return std::nullopt;
}

// The value of a row as this suite writes it; a row another program wrote with a kind it does
// not know, or a value of another type than its kind (text where a number belongs, say), is no
// value, rather than a number SQLite made of it.
std::optional<SettingsValue> columnValue(sqlite3_stmt* statement)
{
    if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER)
        return std::nullopt;
    const int type = sqlite3_column_type(statement, 1);
    switch (static_cast<SettingsKind>(sqlite3_column_int64(statement, 0))) {
    case SettingsKind::Bool:
        if (type != SQLITE_INTEGER)
            return std::nullopt;
        return sqlite3_column_int64(statement, 1) != 0;
    case SettingsKind::Integer:
        if (type != SQLITE_INTEGER)
            return std::nullopt;
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, 1));
    case SettingsKind::Double:
        // SQLite stores NaN as NULL, which would otherwise read back as 0.
        if (type == SQLITE_NULL)
            return std::numeric_limits<double>::quiet_NaN();
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return std::nullopt;
        return sqlite3_column_double(statement, 1);
    case SettingsKind::Text: {
        if (type != SQLITE_TEXT)
            return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
    }
    case SettingsKind::Data: {
        // Empty bytes are bound as NULL.
        if (type != SQLITE_BLOB && type != SQLITE_NULL)
            return std::nullopt;
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
        return bytes ? Data(bytes, bytes + sqlite3_column_bytes(statement, 1)) : Data();
    }
    }
    return std::nullopt;
}

void bindValue(sqlite3_stmt* statement, int index, const SettingsValue& value)
{
    std::visit(
        [&](const auto& v) {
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
        },
        value);
}

// The key outlives the statement's use of it: every caller resets the statement before returning.
void bindKey(sqlite3_stmt* statement, const std::string& key)
{
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

bool exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Why this process may not change the file or its folder (a database in WAL mode needs its
// "-wal" and "-shm" beside it); none when it may.
std::optional<std::string> whyReadOnly(const std::string& path)
{
    const auto folder = std::filesystem::path(path).parent_path().string();
    if (::access(folder.c_str(), W_OK) != 0)
        return "the folder " + folder + " is read-only";
    if (exists(path) && ::access(path.c_str(), W_OK) != 0)
        return "the settings file " + path + " is read-only";
    return std::nullopt;
}

// How a file this process may not change is opened for reading: SQLite reads a WAL database
// read-only only while its "-wal" and "-shm" exist; without a log the file is read as
// immutable (which would ignore a log, so only then).
std::optional<std::string> readOnlyFileName(const std::string& path)
{
    if (exists(path + "-wal") && exists(path + "-shm"))
        return path;
    if (exists(path + "-wal"))
        return std::nullopt;
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("/-._~", c))
            uri += c;
        else
            uri += {'%', hex[byte >> 4], hex[byte & 0xF]};
    }
    return uri + "?immutable=1";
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

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure> SqliteSettingsSuite::openWithReason(
    const std::string& path, double busyTimeout)
{
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return OpenFailure {false, "the folder " + folder.string() + " cannot be created: " + error.message()};
    if (auto failure = whyNotARegularFile(path))
        return *failure;
    if (auto readOnly = whyReadOnly(path); readOnly && exists(path))
        return openReadOnly(path, busyTimeout, std::move(*readOnly));
    sqlite3* opened = nullptr;
    const int rc
        = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(opened);
    if (rc != SQLITE_OK)
        return failureOf(db.get(), rc, path);
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::lround(busyTimeout * 1000)));
    if (auto failure = prepareForWriting(db.get(), path, busyTimeout))
        return *failure;
    return wrapConnection(std::move(db), path, busyTimeout, std::nullopt);
}

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure> SqliteSettingsSuite::openReadOnly(
    const std::string& path, double busyTimeout, std::string whyNotWritable)
{
    const auto name = readOnlyFileName(path);
    if (!name)
        return OpenFailure {false, path + " cannot be read: " + whyNotWritable + ", and its log has no index"};
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(name->c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(opened);
    if (rc != SQLITE_OK)
        return failureOf(db.get(), rc, path);
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::lround(busyTimeout * 1000)));
    if (auto failure = checkSettingsDatabase(db.get(), path))
        return *failure;
    return wrapConnection(std::move(db), path, busyTimeout, std::move(whyNotWritable));
}

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure> SqliteSettingsSuite::openForReading(
    const std::string& path, double busyTimeout, std::string whyNotWritable)
{
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(opened);
    if (rc != SQLITE_OK)
        return failureOf(db.get(), rc, path);
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::lround(busyTimeout * 1000)));
    return wrapConnection(std::move(db), path, busyTimeout, std::move(whyNotWritable));
}

std::variant<std::unique_ptr<SqliteSettingsSuite>, SqliteSettingsSuite::OpenFailure> SqliteSettingsSuite::wrapConnection(
    Connection db, const std::string& path, double busyTimeout, std::optional<std::string> whyNotWritable)
{
    auto database = std::make_unique<Database>();
    database->db = std::move(db);
    database->whyNotWritable = std::move(whyNotWritable);
    if (!prepareStatements(*database))
        return failureOf(database->db.get(), sqlite3_errcode(database->db.get()), path);
    database->walIndex = FileDescriptor(::open((path + "-shm").c_str(), O_RDONLY | O_CLOEXEC));
    database->identity = FileIdentity::of(path);
    return std::unique_ptr<SqliteSettingsSuite>(new SqliteSettingsSuite(std::move(database), path, busyTimeout));
}

std::unique_ptr<SqliteSettingsSuite> SqliteSettingsSuite::open(const std::string& path, double busyTimeout)
{
    auto opened = openWithReason(path, busyTimeout);
    if (auto* suite = std::get_if<std::unique_ptr<SqliteSettingsSuite>>(&opened))
        return std::move(*suite);
    return nullptr;
}

SqliteSettingsSuite::SqliteSettingsSuite(std::unique_ptr<Database> database, std::string path, double busyTimeout)
    : m_database(std::move(database))
    , m_path(std::move(path))
    , m_busyTimeout(busyTimeout)
{}

SqliteSettingsSuite::~SqliteSettingsSuite() = default;

bool SqliteSettingsSuite::prepareStatements(Database& database)
{
    const auto prepare = [&database](const char* sql, Statement& statement) {
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v3(database.db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return rc == SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM settings WHERE key = ?1", database.select)
        && prepare("INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
            database.upsert)
        && prepare("DELETE FROM settings WHERE key = ?1", database.remove)
        && prepare("SELECT key FROM settings ORDER BY key", database.keys);
}

std::optional<std::string> SqliteSettingsSuite::followFileLocked()
{
    if (const auto identity = FileIdentity::of(m_path); identity && identity == m_database->identity)
        return std::nullopt;
    auto reopened = openWithReason(m_path, m_busyTimeout);
    if (auto* failure = std::get_if<OpenFailure>(&reopened))
        return "the settings file was replaced by one that " + failure->reason;
    m_database = std::move(std::get<std::unique_ptr<SqliteSettingsSuite>>(reopened)->m_database);
    m_cache.clear();
    m_seenWalIndexHeader = {};
    return std::nullopt;
}

void SqliteSettingsSuite::synchronize()
{
    std::lock_guard lock(m_mutex);
    static_cast<void>(followFileLocked());
}

std::optional<std::string> SqliteSettingsSuite::readFailure() const
{
    std::lock_guard lock(m_mutex);
    return m_readFailure;
}

// The first 96 bytes of the "-shm" file are the two copies of the WAL-index header, which every
// commit rewrites (frame count, checksums, salts). While they are unchanged, so is the data.
// Reading them with pread() costs one system call where a real read takes the read-mark locks.
// Returns whether values read now may be kept.
bool SqliteSettingsSuite::refreshCache() const
{
    std::array<std::uint8_t, 96> header {};
    const FileDescriptor& walIndex = m_database->walIndex;
    if (!walIndex.isOpen() || pread(walIndex.get(), header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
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
    sqlite3_stmt* select = m_database->select.get();
    bindKey(select, key);
    std::optional<SettingsValue> value;
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW)
        value = columnValue(select);
    else if (rc != SQLITE_DONE)
        m_readFailure = std::string(sqlite3_errmsg(m_database->db.get())) + " (" + m_path + ")";
    sqlite3_reset(select);
    return value;
}

SettingsWrite SqliteSettingsSuite::runWrite(sqlite3_stmt* statement)
{
    sqlite3* db = m_database->db.get();
    // The busy handler waits for other writers; a write that finds the database busy without
    // waiting is tried again while the busy time-out lasts, rather than dropped.
    const Deadline deadline = deadlineAfter(m_busyTimeout);
    int rc = SQLITE_OK;
    std::string error;
    for (;;) {
        waitAtMostUntil(db, deadline);
        rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE)
            error = sqlite3_errmsg(db);
        sqlite3_reset(statement);
        if (!isBusy(rc) || std::chrono::steady_clock::now() >= deadline)
            break;
        pauseBeforeRetry();
    }
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE)
        emptyLog();
    sqlite3_busy_timeout(db, static_cast<int>(std::lround(m_busyTimeout * 1000)));
    if (rc == SQLITE_DONE)
        return SettingsWrite::stored();
    return SettingsWrite::notStored(error + " (" + m_path + ")");
}

// The write is committed either way; a reader of another process that holds the log keeps it
// until a later write, which does not wait for that reader.
void SqliteSettingsSuite::emptyLog()
{
    sqlite3* db = m_database->db.get();
    sqlite3_busy_timeout(db, 0);
    static_cast<void>(sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr));
}

SettingsWrite SqliteSettingsSuite::set(const std::string& key, const SettingsValue& value)
{
    std::lock_guard lock(m_mutex);
    if (auto replaced = followFileLocked())
        return SettingsWrite::notStored(*replaced);
    if (m_database->whyNotWritable)
        return SettingsWrite::notStored(*m_database->whyNotWritable);
    sqlite3_stmt* upsert = m_database->upsert.get();
    bindKey(upsert, key);
    sqlite3_bind_int(upsert, 2, static_cast<int>(kindOf(value)));
    bindValue(upsert, 3, value);
    return runWrite(upsert);
}

SettingsWrite SqliteSettingsSuite::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (auto replaced = followFileLocked())
        return SettingsWrite::notStored(*replaced);
    if (m_database->whyNotWritable)
        return SettingsWrite::notStored(*m_database->whyNotWritable);
    bindKey(m_database->remove.get(), key);
    return runWrite(m_database->remove.get());
}

std::vector<std::string> SqliteSettingsSuite::keys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    sqlite3_stmt* keys = m_database->keys.get();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(keys)) == SQLITE_ROW) {
        if (sqlite3_column_type(keys, 0) != SQLITE_TEXT)
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
        result.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(keys, 0)));
    }
    if (rc != SQLITE_DONE)
        m_readFailure = std::string(sqlite3_errmsg(m_database->db.get())) + " (" + m_path + ")";
    sqlite3_reset(keys);
    return result;
}

}  // namespace vesk
