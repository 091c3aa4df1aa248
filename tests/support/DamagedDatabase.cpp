/*
 * Produces database files that are broken in a chosen way, and reads files and folders back so
 * that a test can compare them before and after. The SQL cases go through SQLite itself; two of
 * them then cut or overwrite the finished file at page boundaries. The reading helpers work on
 * sorted names, so equal folders give equal text.
 */
#include "support/DamagedDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vesk::test {

namespace {

void runSql(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    if (rc != SQLITE_OK || sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before the frees, since both sources belong to SQLite. A failed
        // open leaves no `error` text, only the one kept by the handle, and that handle still has
        // to be closed.
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("cannot make " + path + ": " + message);
    }
    sqlite3_close(db);
}

constexpr const char* settingsTable
    = "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
      "INSERT INTO settings VALUES ('displayMode', 3, 'clock');";
constexpr std::uintmax_t pageSize = 4096;  // bytes, SQLite's default

// Page numbers start at 1, so the third page begins at 2 × 4096 = 8192. Page 1 holds the schema,
// page 2 the settings table and page 3 the start of the filler table, which is why displayMode
// stays readable.
void overwriteThirdPage(const std::string& path)
{
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2 * pageSize);
    file << "overwritten by something else, not a b-tree page";
}

}  // namespace

void writeDamagedDatabase(const std::string& path, Damage damage)
{
    switch (damage) {
    case Damage::Garbage:
        std::ofstream(path, std::ios::binary) << "this is not a database, just some bytes \x01\x02\x03 and more of them";
        break;
    case Damage::Truncated:
        // The 20000-byte blob cannot fit in one 4096-byte page, so the file is sure to have pages
        // beyond the first. Cutting it to one page leaves a schema that names tables whose pages
        // are gone.
        runSql(
            path, (std::string(settingsTable) + "CREATE TABLE filler (x); INSERT INTO filler VALUES (zeroblob(20000));").c_str());
        std::filesystem::resize_file(path, pageSize);
        break;
    case Damage::Directory:
        std::filesystem::create_directory(path);
        std::ofstream(path + "/inside") << "a file of the folder in the database's place";
        break;
    case Damage::ForeignSchema:
        runSql(path, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes (text) VALUES ('mine');");
        break;
    case Damage::ForeignSettings:
        runSql(path, "CREATE TABLE settings (name TEXT, data BLOB); INSERT INTO settings VALUES ('volume', x'0B');");
        break;
    case Damage::KeylessSettings:
        runSql(path,
            "CREATE TABLE settings (key TEXT, kind INTEGER, value); INSERT INTO settings VALUES ('displayMode', 3, 'clock');");
        break;
    case Damage::DamagedPage:
        runSql(
            path, (std::string(settingsTable) + "CREATE TABLE filler (x); INSERT INTO filler VALUES (zeroblob(20000));").c_str());
        overwriteThirdPage(path);
        break;
    }
}

// Goes down into subfolders through itself, writing each name, a colon and the content. A path
// that cannot be opened as a file gives an empty string, the same as an empty file.
std::string contentOf(const std::string& path)
{
    if (std::filesystem::is_directory(path)) {
        std::string listing;
        for (const auto& name : entriesOf(path))
            listing += name + ":\n" + contentOf(path + "/" + name) + "\n";
        return listing;
    }
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take every byte, whitespace included, which formatted reading would
    // skip.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// For "settings.db" this matches names such as "settings.db.damaged-1" but not
// "settings.db.damaged-1-wal". `path` needs a folder part, as the parent of a bare file name is
// empty and cannot be listed.
std::vector<std::string> damagedCopiesOf(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".damaged-";
    std::vector<std::string> copies;
    for (const auto& name : entriesOf(file.parent_path().string())) {
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with(prefix) && !companion)
            copies.push_back((file.parent_path() / name).string());
    }
    return copies;
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so comparisons depend on this sort.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vesk::test
