#pragma once

#include <string>
#include <vector>

namespace vesk::test {

// The ways a settings database's file can be unusable, each made for real in a folder.
enum class Damage {
    Garbage,          // bytes that are no database at all
    Truncated,        // a settings database cut off after its first page
    Directory,        // a folder where the file should be
    ForeignSchema,    // a valid SQLite database with tables of another program
    ForeignSettings,  // a valid SQLite database whose "settings" table has other columns
    KeylessSettings,  // our columns, but no key: no value could be written
    DamagedPage,      // our settings table intact (displayMode = "clock"), another page overwritten
};

// Puts a damaged database of that kind at `path`; its folder must exist.
void writeDamagedDatabase(const std::string& path, Damage damage);

// What a file or folder holds: the bytes of a file, the names and bytes of a folder's files.
[[nodiscard]] std::string contentOf(const std::string& path);

// The damaged copies set aside beside `path` (their "-wal" and "-shm" not counted).
[[nodiscard]] std::vector<std::string> damagedCopiesOf(const std::string& path);

// The names of the entries of a folder, sorted.
[[nodiscard]] std::vector<std::string> entriesOf(const std::string& folder);

}  // namespace vesk::test
