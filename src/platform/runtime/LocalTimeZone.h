#pragma once

#include "platform/files/FileIdentity.h"

#include <optional>
#include <string>

namespace vesk {

// The zone the local time is read in, as the C library keeps it: reload() makes it take up a
// new zone file. Without TZ that is /etc/localtime, which tzset() reads again once it was
// replaced; a TZ naming a file is read again only when TZ changes, so a replaced file is taken
// up by passing TZ through another value.
class LocalTimeZone {
public:
    LocalTimeZone();

    // The file the zone comes from: the one TZ names (":/path" or "/path"), else /etc/localtime.
    [[nodiscard]] static std::string zoneFile();
    void reload();

private:
    [[nodiscard]] static std::optional<std::string> fileNamedByTZ();

    std::optional<FileIdentity> m_loadedFile;  // the file TZ named at the last reload
};

}  // namespace vesk
