/*
 * Reads and writes whole files with POSIX calls and hands failures back as error codes made from
 * errno. An owning class closes the descriptor on early returns, while both writers close it
 * explicitly at the end so that a failed close counts as a failed write.
 */
#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::Files {

namespace {

// To be called straight after the failing call, because a later call may change errno.
std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    // Closes now, reporting a failed close (which can carry a delayed write error).
    [[nodiscard]] std::error_code close()
    {
        // The member is reset before closing so that the destructor cannot close the same number
        // again, which may by then belong to another file.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code() : lastError();
    }

private:
    int m_fd = -1;
};

std::error_code writeAll(int fd, const Data& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // One call may take fewer bytes than asked: if 4 of 10 are written, the next call starts
        // at offset 4 with 6 left. EINTR means nothing was written, so the same range is tried
        // again.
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

std::filesystem::path resolvedTarget(const std::string& path)
{
    std::error_code error;
    // A rename would replace the link itself, so it is resolved first. If that fails, the path is
    // used as given.
    if (std::filesystem::is_symlink(path, error)) {
        const auto target = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return target;
    }
    return path;
}

}  // namespace

std::error_code read(const std::string& path, Data& bytes)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return lastError();
    // Cleared only once the file is open: a failed open leaves the caller's bytes alone, but a
    // later read error leaves the part read so far.
    bytes.clear();
    std::uint8_t chunk[65536];
    while (true) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (count == 0)
            return {};
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}

std::error_code writeNew(const std::string& path, const Data& bytes)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return lastError();
    if (auto error = writeAll(file.get(), bytes)) {
        ::unlink(path.c_str());
        return error;
    }
    return file.close();
}

std::error_code writeAtomically(const std::string& path, const Data& bytes)
{
    const auto target = resolvedTarget(path);
    // For "/a/x.conf" the pattern is "/a/.x.conf.XXXXXX"; mkostemp writes the real name over the
    // six X in place. The same folder keeps the rename within one file system.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen())
        return lastError();
    struct stat existing {};
    // The temporary file starts out readable by its owner only, so it gets the old file's
    // permission bits, or 0644 when there is none.
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    std::error_code error;
    if (::fchmod(file.get(), mode) != 0)
        error = lastError();
    if (!error)
        error = writeAll(file.get(), bytes);
    if (!error && ::fsync(file.get()) != 0)
        error = lastError();
    // Closes whatever happened before, but an earlier error is the one kept.
    if (const auto closeError = file.close(); !error)
        error = closeError;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = lastError();
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

}  // namespace vesk::Files
