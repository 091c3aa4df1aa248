#include "platform/files/Files.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdlib.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::Files {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporaryMarker = ".vesk-partial-";
constexpr std::size_t temporarySuffixLength = 6;  // the XXXXXX that mkostemp and mkdtemp fill in
constexpr int swapAttempts = 8;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code writeAll(int fd, const Data& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        written += static_cast<std::size_t>(count);
    }
    return {};
}

fs::path resolvedTarget(const std::string& path)
{
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        const auto target = fs::weakly_canonical(path, error);
        if (!error)
            return target;
    }
    return path;
}

fs::path folderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// A template for mkostemp or mkdtemp that names the target and this process.
std::string temporaryTemplate(const fs::path& target)
{
    const std::string name
        = "." + target.filename().string() + std::string(temporaryMarker) + std::to_string(::getpid()) + "-XXXXXX";
    return (folderOf(target) / name).string();
}

// The process that made a temporary of ours with this name, if the name is one.
std::optional<pid_t> temporaryOwner(const std::string& name)
{
    const auto marker = name.rfind(temporaryMarker);
    if (name.empty() || name.front() != '.' || marker == std::string::npos || marker == 0)
        return std::nullopt;
    const std::string rest = name.substr(marker + temporaryMarker.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 9 || rest.size() != dash + 1 + temporarySuffixLength)
        return std::nullopt;
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto isAlphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (!std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash), isDigit)
        || !std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash) + 1, rest.end(), isAlphanumeric))
        return std::nullopt;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

bool isGone(pid_t process)
{
    return process > 0 && ::kill(process, 0) != 0 && errno == ESRCH;
}

// Best effort: a leftover that cannot be removed does not stop the write that follows.
void removeAbandonedTemporaries(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const auto owner = temporaryOwner(entry->path().filename().string());
        if (owner && isGone(*owner)) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
        }
    }
}

// Gives the temporary its final name unless something already has that name.
std::error_code publishWithoutOverwriting(const std::string& temporary, const std::string& path)
{
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // The file system cannot rename exclusively; a hard link is just as exclusive.
    if (::link(temporary.c_str(), path.c_str()) != 0)
        return lastError();
    ::unlink(temporary.c_str());
    return {};
}

std::error_code flushAndClose(FileDescriptor& file, const Data& bytes)
{
    auto error = writeAll(file.get(), bytes);
    if (!error && ::fsync(file.get()) != 0)
        error = lastError();
    if (const auto closeError = file.close(); !error)
        error = closeError;
    return error;
}

std::error_code copyInto(const std::string& source, const std::string& folder)
{
    std::error_code error;
    fs::copy(source, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error)
        fs::permissions(folder, fs::status(source).permissions(), error);
    return error;
}

// Moves the folder at `temporary` to `destination`, swapping it with whatever is there; what was
// there is removed afterwards.
std::error_code swapIn(const std::string& temporary, const std::string& destination)
{
    for (int attempt = 0; attempt < swapAttempts; ++attempt) {
        if (::rename(temporary.c_str(), destination.c_str()) == 0)
            return {};
        if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR)
            return lastError();
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
            std::error_code ignored;
            fs::remove_all(temporary, ignored);
            return {};
        }
        if (errno == ENOENT)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return lastError();
        // Without an exchange, the old one goes aside first (a rename onto an empty folder).
        std::string aside = temporaryTemplate(destination);
        if (!::mkdtemp(aside.data()))
            return lastError();
        if (::rename(destination.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
            const auto error = lastError();
            ::rmdir(aside.c_str());
            return error;
        }
        std::error_code ignored;
        fs::remove_all(aside, ignored);
    }
    return std::make_error_code(std::errc::device_or_resource_busy);
}

// Why a file would not open for reading: that it is no regular file where that is so (a socket,
// a device without its driver or one only root may open), else the open's own error.
std::error_code openFailure(const std::string& path)
{
    const auto error = lastError();
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return FileError::notARegularFile;
    return error;
}

}  // namespace

std::error_code readRegular(const std::string& path, std::size_t limit, Data& bytes)
{
    bytes.clear();
    // Without O_NONBLOCK, opening a pipe would wait for a writer; fstat then refuses it unread.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return openFailure(path);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return lastError();
    if (!S_ISREG(status.st_mode))
        return FileError::notARegularFile;
    if (static_cast<std::uintmax_t>(status.st_size) > limit)
        return std::make_error_code(std::errc::file_too_large);
    std::uint8_t chunk[65536];
    while (true) {
        // One byte past the limit tells a file that is too large from one that just fits.
        const std::size_t room = limit - bytes.size();
        const std::size_t wanted = room < sizeof chunk ? room + 1 : sizeof chunk;
        const ssize_t count = ::read(file.get(), chunk, wanted);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const auto error = lastError();
            bytes.clear();
            return error;
        }
        if (count == 0)
            return {};
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (bytes.size() > limit) {
            bytes.clear();
            return std::make_error_code(std::errc::file_too_large);
        }
    }
}

std::error_code writeNew(const std::string& path, const Data& bytes)
{
    removeAbandonedTemporaries(folderOf(path));
    std::string temporary = temporaryTemplate(path);
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen())
        return lastError();
    auto error = flushAndClose(file, bytes);
    if (!error)
        error = publishWithoutOverwriting(temporary, path);
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

std::error_code writeAtomically(const std::string& path, const Data& bytes)
{
    const auto target = resolvedTarget(path);
    removeAbandonedTemporaries(folderOf(target));
    std::string temporary = temporaryTemplate(target);
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen())
        return lastError();
    struct stat existing {};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    std::error_code error;
    if (::fchmod(file.get(), mode) != 0)
        error = lastError();
    if (!error)
        error = flushAndClose(file, bytes);
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = lastError();
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

std::error_code replaceWithCopy(const std::string& source, const std::string& destination)
{
    removeAbandonedTemporaries(folderOf(destination));
    std::string temporary = temporaryTemplate(destination);
    if (!::mkdtemp(temporary.data()))
        return lastError();
    auto error = copyInto(source, temporary);
    if (!error)
        error = swapIn(temporary, destination);
    if (error) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
    }
    return error;
}

std::error_code writeInPlace(const std::string& path, const Data& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return lastError();
    auto error = writeAll(file.get(), bytes);
    if (const auto closeError = file.close(); !error)
        error = closeError;
    return error;
}

std::error_code replaceWithLink(const std::string& target, const std::string& link)
{
    removeAbandonedTemporaries(folderOf(link));
    std::string temporary = temporaryTemplate(link);
    // mkostemp only picks a free name; the link takes that name's place.
    FileDescriptor placeholder(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!placeholder.isOpen())
        return lastError();
    placeholder = FileDescriptor();
    std::error_code error;
    if (::unlink(temporary.c_str()) != 0 || ::symlink(target.c_str(), temporary.c_str()) != 0)
        error = lastError();
    if (!error && ::rename(temporary.c_str(), link.c_str()) != 0) {
        error = lastError();
        ::unlink(temporary.c_str());
    }
    return error;
}

}  // namespace vesk::Files
