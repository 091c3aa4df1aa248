/*
 * Allocates pixels in an anonymous memory file, maps them and offers them to the compositor as a
 * wl_buffer. The resulting object owns the mapping and the wl_buffer, and the release event clears
 * the busy flag through the listener.
 */
#include "platform/wayland/ShmBuffer.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

namespace vesk {

ShmBuffer::ShmBuffer(int width, int height)
    : m_width(width)
    , m_height(height)
{}

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height)
{
    if (!shm || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<ShmBuffer> buffer(new ShmBuffer(width, height));
    buffer->m_bytes = std::size_t(buffer->stride()) * std::size_t(height);
    const int fd = memfd_create("vesk-frame", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A new memory file has length zero, so it must be grown before its pages can be used through
    // the mapping.
    if (ftruncate(fd, off_t(buffer->m_bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* memory = mmap(nullptr, buffer->m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    buffer->m_data = static_cast<std::uint8_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(buffer->m_bytes));
    buffer->m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, buffer->stride(), WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the pool and the descriptor are not needed again.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Static because libwayland keeps the pointer to the listener rather than a copy. The object's
    // address is passed along with it and stays the same when the unique_ptr is moved.
    static const wl_buffer_listener listener = {.release = &ShmBuffer::released};
    wl_buffer_add_listener(buffer->m_buffer, &listener, buffer.get());
    return buffer;
}

void ShmBuffer::released(void* data, wl_buffer*)
{
    static_cast<ShmBuffer*>(data)->m_busy = false;
}

ShmBuffer::~ShmBuffer()
{
    // The checks let a partly built object from a failed create be destroyed too.
    if (m_buffer)
        wl_buffer_destroy(m_buffer);
    if (m_data)
        munmap(m_data, m_bytes);
}

}  // namespace vesk
