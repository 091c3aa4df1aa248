/*
 * Walks /proc and names the processes whose folder belongs to this process's real user id. An
 * entry's name is tested first, then its owner, and only then is its command line read, with comm
 * as the fallback. A process may vanish between these steps; a failed stat or two empty reads drop
 * it.
 */
#include "platform/files/RunningPrograms.h"

#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

namespace fs = std::filesystem;

bool isProcessFolder(const fs::path& path)
{
    const std::string name = path.filename().string();
    // "1234" passes, "self" does not; that link leads to this process's own folder and would list
    // it twice.
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// A process that ends while it is read answers ESRCH, which here is the end of what it says
// (a stream would throw from inside its iterator).
std::string contentsOf(const fs::path& path)
{
    std::string contents;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return contents;
    char buffer[4096];
    while (true) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<std::string> programName(const fs::path& process)
{
    const std::string commandLine = contentsOf(process / "cmdline");
    // NUL ends each argument: "/usr/bin/vim\0notes\0" gives "/usr/bin/vim", later cut to "vim".
    const std::string first = commandLine.substr(0, commandLine.find('\0'));
    if (!first.empty())
        return fs::path(first).filename().string();
    std::string command = contentsOf(process / "comm");
    if (!command.empty() && command.back() == '\n')
        command.pop_back();
    return command.empty() ? std::nullopt : std::optional(command);
}

}  // namespace

std::vector<std::string> RunningPrograms::ofThisUser()
{
    std::vector<std::string> names;
    std::error_code error;
    // If /proc cannot be opened, error is set and the loop runs zero times.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        struct stat status {};
        if (!isProcessFolder(entry.path()) || ::stat(entry.path().c_str(), &status) != 0 || status.st_uid != ::getuid())
            continue;
        if (auto name = programName(entry.path()))
            names.push_back(std::move(*name));
    }
    return names;
}

}  // namespace vesk
