// Another program's SQL on the settings database: the input runs on a real settings file (made
// by the suite, holding a few values), then the file is opened as the programs open it, every
// setting of the key table and every stored key is read as the saver reads them, and a write
// the suite reports as stored must read back.
#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "platform/settings/SettingsDatabaseOpener.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"

#include <sqlite3.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr int stepsAllowed = 100000;  // SQLite's virtual-machine steps per input
constexpr int pagesAllowed = 256;     // of 4 KiB: the file stays small

void seed(const std::string& path)
{
    const auto suite = vesk::SqliteSettingsSuite::open(path);
    if (!suite)
        std::abort();
    static_cast<void>(suite->setString(vesk::key::displayMode, "clock"));
    static_cast<void>(suite->setBool(vesk::key::ambientMode, true));
    static_cast<void>(suite->setDouble(vesk::key::manualLatitude, 59.9139));
    static_cast<void>(suite->setData("blob", vesk::Data {1, 2, 3}));
}

void runForeignSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        int steps = 0;
        sqlite3_progress_handler(
            db, 100, [](void* counted) -> int { return ++*static_cast<int*>(counted) > stepsAllowed / 100 ? 1 : 0; }, &steps);
        sqlite3_exec(db, ("PRAGMA max_page_count = " + std::to_string(pagesAllowed)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

void readEverySetting(const vesk::SettingsSuite& suite)
{
    for (const auto& setting : vesk::allSettings()) {
        if (const auto value = suite.object(setting.key)) {
            static_cast<void>(vesk::boolReading(*value));
            static_cast<void>(vesk::doubleReading(*value));
            static_cast<void>(vesk::textReading(*value));
        }
    }
    for (const auto& key : suite.keys())
        static_cast<void>(suite.object(key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const vesk::fuzz::ScratchFolder scratch;
    const std::string path = scratch.emptied() + "/app.vesk.vesk.sqlite3";
    seed(path);
    runForeignSql(path, std::string(vesk::fuzz::textOf(data, size)));

    std::ostringstream notices;
    const auto suite = vesk::SettingsDatabaseOpener(0, notices).open(path);
    readEverySetting(*suite);
    const std::string written = "written after " + std::to_string(size) + " bytes";
    if (suite->setString(vesk::key::manualLocationName, written) && suite->stringForKey(vesk::key::manualLocationName) != written)
        std::abort();
    return 0;
}
