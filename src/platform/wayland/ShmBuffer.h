#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace vesk {

// A buffer of 32-bit pixels (XRGB, native byte order) in memory shared with the compositor.
// It is busy from being attached until the compositor releases it; only then may it be
// painted again.
class ShmBuffer {
public:
    // None when the memory cannot be had.
    [[nodiscard]] static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    [[nodiscard]] std::uint8_t* data() const { return m_data; }
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] int stride() const { return m_width * 4; }
    [[nodiscard]] wl_buffer* get() const { return m_buffer; }

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // The compositor holds it from now until its release.
    void markAttached() { m_busy = true; }

private:
    ShmBuffer(int width, int height);
    static void released(void* data, wl_buffer* buffer);

    int m_width;
    int m_height;
    std::size_t m_bytes = 0;
    std::uint8_t* m_data = nullptr;
    wl_buffer* m_buffer = nullptr;
    bool m_busy = false;
};

}  // namespace vesk
