/*
 * Opens a separate connection and begins a transaction whose lock lasts until the destructor rolls
 * it back.
 */
#include "support/SqliteWriteLock.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vesk::test {

SqliteWriteLock::SqliteWriteLock(const std::string& path, Blocks blocks)
{
    const char* begin = blocks == Blocks::ReadersToo ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Copied before the close, since the message belongs to the connection; the destructor
        // won't run after this throw.
        const std::string error = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw std::runtime_error("cannot lock " + path + ": " + error);
    }
}

SqliteWriteLock::~SqliteWriteLock()
{
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

}  // namespace vesk::test
