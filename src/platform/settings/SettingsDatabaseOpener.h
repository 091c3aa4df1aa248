#pragma once

#include "platform/settings/SettingsSuite.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace vesk {

// Opens the suite in one database file so that every program meets in that file. A file that is
// not a settings database is moved aside with its bytes kept ("<name>.damaged-<UTC time>", its
// "-wal" and "-shm" with it) and a fresh database is made in its place, with one line on
// `notices`. When several processes find the damage at once, one of them moves it and all of
// them open the one fresh database. When it cannot be moved, the file is read as far as SQLite
// can read it and every write fails with the reason. A busy or locked database is waited for at
// most `busyTimeout` seconds and never moved. When no file can be opened, the suite lives in
// memory and its writes are not stored.
class SettingsDatabaseOpener {
public:
    SettingsDatabaseOpener(double busyTimeout, std::ostream& notices);

    [[nodiscard]] std::unique_ptr<SettingsSuite> open(const std::string& path) const;

private:
    [[nodiscard]] std::unique_ptr<SettingsSuite> openDamaged(const std::string& path, const std::string& damage) const;

    double m_busyTimeout;  // seconds
    std::ostream& m_notices;
};

}  // namespace vesk
