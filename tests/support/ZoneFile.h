#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace vesk::test {

// A time zone file of the test's own that TZ names, replaced the way a system replaces
// /etc/localtime: a new file renamed over it.
class ZoneFile {
public:
    // TZ names the file as ":PATH", or as PATH with `colon` false.
    explicit ZoneFile(const std::string& zone, bool colon = true)
        : m_tzValue((colon ? ":" : "") + m_folder.file("localtime"))
        , m_tz {"TZ", m_tzValue}
    {
        replaceWith(zone);
        tzset();
    }

    ZoneFile(const ZoneFile&) = delete;
    ZoneFile& operator=(const ZoneFile&) = delete;

    // What TZ says.
    [[nodiscard]] std::string tz() const { return m_tzValue; }

    // Puts the system's file of `zone` (as "Europe/Oslo") in place.
    void replaceWith(const std::string& zone) const
    {
        const std::string fresh = m_folder.file("localtime.new");
        std::filesystem::copy_file("/usr/share/zoneinfo/" + zone, fresh, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(fresh, m_folder.file("localtime"));
    }

    // The local time's offset from UTC, in hours, on 14 November 2023.
    [[nodiscard]] static double offsetHours()
    {
        const std::time_t moment = 1'700'000'000;
        std::tm local {};
        localtime_r(&moment, &local);
        return static_cast<double>(local.tm_gmtoff) / 3600;
    }

private:
    // Ends after TZ is restored, so that the process reads its own zone again.
    struct ReloadAtTheEnd {
        ~ReloadAtTheEnd() { tzset(); }
    };

    TemporaryFolder m_folder;
    ReloadAtTheEnd m_reload;
    std::string m_tzValue;
    ScopedEnvironment m_tz;
};

}  // namespace vesk::test
