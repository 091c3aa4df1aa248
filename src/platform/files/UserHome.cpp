/*
 * Tries the environment, then the password entry of the real user id.
 */
#include "platform/files/UserHome.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vesk {

std::string realHome()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so returning it as a string copies it before buffer is destroyed.
    return found->pw_dir;
}

}  // namespace vesk
