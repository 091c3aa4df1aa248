/*
 * Keeps one owner per descriptor: a move leaves -1 behind, so the destructor of the source closes
 * nothing.
 */
#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace vesk {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

std::error_code FileDescriptor::close()
{
    const int fd = m_fd;
    // Cleared before closing, so the destructor does not repeat a close that failed.
    m_fd = -1;
    if (fd < 0)
        return {};
    return ::close(fd) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

}  // namespace vesk
