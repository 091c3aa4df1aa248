/*
 * Remembers the identity of the zone file TZ names, and on a reload compares it with the file's
 * present one to decide whether tzset() has to be made to read it again.
 */
#include "platform/runtime/LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace vesk {

LocalTimeZone::LocalTimeZone()
{
    if (const auto file = fileNamedByTZ())
        m_loadedFile = FileIdentity::of(*file);
}

std::optional<std::string> LocalTimeZone::fileNamedByTZ()
{
    const char* tz = std::getenv("TZ");
    if (!tz)
        return std::nullopt;
    const std::string value = tz[0] == ':' ? tz + 1 : tz;
    if (value.empty() || value.front() != '/')
        return std::nullopt;
    return value;
}

std::string LocalTimeZone::zoneFile()
{
    return fileNamedByTZ().value_or("/etc/localtime");
}

void LocalTimeZone::reload()
{
    const auto file = fileNamedByTZ();
    const auto identity = file ? FileIdentity::of(*file) : std::nullopt;
    if (file && identity != m_loadedFile) {
        // Copied first, since setenv may invalidate what getenv returned; the copy keeps the
        // leading ':' that fileNamedByTZ() drops.
        const std::string named = std::getenv("TZ");
        setenv("TZ", "UTC0", 1);
        tzset();
        setenv("TZ", named.c_str(), 1);
    }
    m_loadedFile = identity;
    tzset();
}

}  // namespace vesk
