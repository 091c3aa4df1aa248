#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct wl_output;

namespace vesk {

// One output of the compositor as it describes itself: its name, its place in the compositor's
// space and its size there (logical pixels), and its scale. It counts once the compositor has
// described it whole; `onChange` runs after every description that completes.
class WaylandOutput {
public:
    WaylandOutput(wl_output* output, std::uint32_t globalName, std::uint32_t version, std::function<void()> onChange);
    ~WaylandOutput();
    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;

    [[nodiscard]] wl_output* get() const { return m_output; }
    [[nodiscard]] std::uint32_t globalName() const { return m_globalName; }
    [[nodiscard]] bool isDescribed() const { return m_described; }
    // The compositor's name for it, or one made of its global's number before version 4.
    [[nodiscard]] const std::string& name() const { return m_name; }
    [[nodiscard]] int x() const { return m_x; }
    [[nodiscard]] int y() const { return m_y; }
    [[nodiscard]] int logicalWidth() const;
    [[nodiscard]] int logicalHeight() const;
    [[nodiscard]] int scale() const { return m_scale; }

private:
    static void geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
        const char*, const char*, std::int32_t transform);
    static void mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t);
    static void done(void* data, wl_output*);
    static void scaleChanged(void* data, wl_output*, std::int32_t factor);
    static void named(void* data, wl_output*, const char* name);
    static void described(void*, wl_output*, const char*) {}
    // A quarter turn swaps the mode's width and height.
    [[nodiscard]] bool isTurned() const;

    wl_output* m_output;
    std::uint32_t m_globalName;
    std::uint32_t m_version;
    std::function<void()> m_onChange;
    std::string m_name;
    int m_x = 0;
    int m_y = 0;
    int m_modeWidth = 0;
    int m_modeHeight = 0;
    int m_transform = 0;
    int m_scale = 1;
    bool m_described = false;
};

}  // namespace vesk
