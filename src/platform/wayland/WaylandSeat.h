#pragma once

#include <cstdint>
#include <functional>
#include <optional>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace vesk {

// A seat's keyboard and pointer, as far as they end a full-screen saver: a key press, a button
// press, or a pointer that went clearly away from where it was first seen on a surface (a twitch
// is no user). The pointer is hidden over this client's surfaces.
class WaylandSeat {
public:
    WaylandSeat(wl_seat* seat, std::uint32_t globalName, std::function<void()> onUserActivity);
    ~WaylandSeat();
    WaylandSeat(const WaylandSeat&) = delete;
    WaylandSeat& operator=(const WaylandSeat&) = delete;

    [[nodiscard]] std::uint32_t globalName() const { return m_globalName; }

    // Pixels (in a surface's coordinates) that a pointer moves before it counts.
    static constexpr double realMoveDistance = 10;

private:
    struct Position {
        double x;
        double y;
    };

    static void capabilities(void* data, wl_seat*, std::uint32_t capabilities);
    static void pointerEntered(
        void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, std::int32_t x, std::int32_t y);
    static void pointerMoved(void* data, wl_pointer*, std::uint32_t, std::int32_t x, std::int32_t y);
    static void buttonChanged(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state);
    static void keyChanged(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state);
    static void keymapGiven(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t);
    void notice(const Position& position);
    void userActed();

    wl_seat* m_seat;
    std::uint32_t m_globalName;
    std::function<void()> m_onUserActivity;
    wl_pointer* m_pointer = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_surface* m_pointerSurface = nullptr;
    std::optional<Position> m_firstPosition;  // on m_pointerSurface
};

}  // namespace vesk
