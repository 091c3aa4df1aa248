#include "platform/settings/SettingsDatabaseOpener.h"

#include "platform/files/FileIdentity.h"
#include "platform/settings/MemorySettingsSuite.h"
#include "platform/settings/SqliteSettingsSuite.h"

#include <chrono>
#include <ctime>
#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace vesk {

namespace {

// Another process may put a damaged file back between two attempts; after this many the suite
// gives up on the file.
constexpr int openAttempts = 3;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// Holds the settings folder's lock while a damaged file is moved aside, so that of several
// processes that found the same damage only one moves it and none moves the fresh file.
class FolderLock {
public:
    FolderLock(const std::string& folder, double timeout)
        : m_descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        if (m_descriptor < 0) {
            m_error = lastError();
            return;
        }
        while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                m_error = lastError();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~FolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Why the lock is not held; empty when it is.
    [[nodiscard]] std::error_code error() const { return m_error; }

private:
    int m_descriptor;
    std::error_code m_error;
};

std::string utcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool existsOrIsALink(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// A name beside `path` that holds nothing yet, so no earlier damaged copy is overwritten.
std::string unusedDamagedName(const std::string& path)
{
    const std::string base = path + ".damaged-" + utcTimestamp();
    std::string name = base;
    for (int counter = 2; existsOrIsALink(name) || existsOrIsALink(name + "-wal") || existsOrIsALink(name + "-shm"); ++counter)
        name = base + "-" + std::to_string(counter);
    return name;
}

// Moves the database and its companions to `copy`: the log and its index first, so a fresh
// database made meanwhile never picks up the damaged one's log. Whatever was moved goes back
// when a later move fails.
std::error_code moveWithCompanions(const std::string& path, const std::string& copy)
{
    std::vector<std::string> moved;
    for (const char* suffix : {"-shm", "-wal", ""}) {
        const std::string from = path + suffix;
        if (*suffix && !existsOrIsALink(from))
            continue;
        if (::rename(from.c_str(), (copy + suffix).c_str()) != 0) {
            const std::error_code error = lastError();
            for (const auto& back : moved)
                static_cast<void>(::rename((copy + back).c_str(), (path + back).c_str()));
            return error;
        }
        moved.emplace_back(suffix);
    }
    return {};
}

struct MovedAside {
    std::string copy;
};
struct MovedByAnother {};
using SetAside = std::variant<MovedAside, MovedByAnother, std::error_code>;

// Moves the file aside unless it is no longer the one that was found damaged.
SetAside setAsideIfStill(const std::string& path, const std::optional<FileIdentity>& damaged, double timeout)
{
    const FolderLock lock(std::filesystem::path(path).parent_path().string(), timeout);
    if (lock.error())
        return lock.error();
    if (!damaged || FileIdentity::of(path) != damaged)
        return MovedByAnother {};
    const std::string copy = unusedDamagedName(path);
    if (const std::error_code error = moveWithCompanions(path, copy))
        return error;
    return MovedAside {copy};
}

}  // namespace

SettingsDatabaseOpener::SettingsDatabaseOpener(double busyTimeout, std::ostream& notices)
    : m_busyTimeout(busyTimeout)
    , m_notices(notices)
{}

std::unique_ptr<SettingsSuite> SettingsDatabaseOpener::open(const std::string& path) const
{
    std::string reason;
    for (int attempt = 0; attempt < openAttempts; ++attempt) {
        const auto identity = FileIdentity::of(path);
        auto opened = SqliteSettingsSuite::openWithReason(path, m_busyTimeout);
        if (auto* suite = std::get_if<std::unique_ptr<SqliteSettingsSuite>>(&opened))
            return std::move(*suite);
        const auto& failure = std::get<SqliteSettingsSuite::OpenFailure>(opened);
        reason = failure.reason;
        if (!failure.damaged)
            break;
        const SetAside setAside = setAsideIfStill(path, identity, m_busyTimeout);
        if (const auto* error = std::get_if<std::error_code>(&setAside))
            return openDamaged(path, reason + "; it cannot be moved aside: " + error->message());
        if (const auto* moved = std::get_if<MovedAside>(&setAside)) {
            m_notices << program_invocation_short_name << ": " << reason << "; it was moved to " << moved->copy
                      << " and a fresh one was created\n";
            m_notices.flush();
        }
    }
    return MemorySettingsSuite::standingInFor(reason);
}

std::unique_ptr<SettingsSuite> SettingsDatabaseOpener::openDamaged(const std::string& path, const std::string& damage) const
{
    auto opened = SqliteSettingsSuite::openForReading(path, m_busyTimeout, damage);
    if (auto* suite = std::get_if<std::unique_ptr<SqliteSettingsSuite>>(&opened))
        return std::move(*suite);
    return MemorySettingsSuite::standingInFor(damage);
}

}  // namespace vesk
