#pragma once

#include <string>

struct sqlite3;

namespace vesk::test {

// Another writer of a settings database: a connection of its own that holds the database's
// write lock (BEGIN IMMEDIATE) for the object's life, as a process in the middle of a long
// write would. Its transaction writes nothing and is rolled back.
class SqliteWriteLock {
public:
    // With `ReadersToo` the lock is exclusive (BEGIN EXCLUSIVE): in a database that is not in
    // WAL mode, readers then wait as well, as they do while another process commits.
    enum class Blocks { Writers, ReadersToo };

    explicit SqliteWriteLock(const std::string& path, Blocks blocks = Blocks::Writers);
    ~SqliteWriteLock();
    SqliteWriteLock(const SqliteWriteLock&) = delete;
    SqliteWriteLock& operator=(const SqliteWriteLock&) = delete;

private:
    sqlite3* m_db = nullptr;
};

}  // namespace vesk::test
