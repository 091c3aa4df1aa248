#pragma once

#include "platform/wayland/WaylandOutput.h"
#include "platform/wayland/WaylandSeat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct xdg_wm_base;

namespace vesk {

// A connection of this process's own to the compositor of $WAYLAND_DISPLAY, with the globals a
// full-screen saver needs: compositor, shared memory, xdg-shell, the outputs (in the order the
// compositor announced them) and the seats, and those it uses where the compositor has them:
// subsurfaces and viewports. The owner reads the connection when its descriptor is readable and
// flushes it before its event loop waits.
class WaylandDisplay {
public:
    struct Events {
        std::function<void()> outputsChanged;  // one came, went or was described anew
        std::function<void()> userActivity;    // input that ends a full-screen saver
    };

    // The text of what failed when there is no such compositor or it lacks what is needed.
    // `plainSurfaces` leaves subsurfaces and viewports unused, as if the compositor lacked them.
    [[nodiscard]] static std::variant<std::unique_ptr<WaylandDisplay>, std::string> connect(
        Events events, bool plainSurfaces = false);
    ~WaylandDisplay();
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    [[nodiscard]] int fileDescriptor() const;
    // Reads what arrived and handles it; false once the connection is broken.
    bool readEvents();
    // Handles what was read and sends what was asked for; false once the connection is broken.
    bool flush();
    // Waits until the compositor has handled every request so far, handling events meanwhile.
    bool roundtrip();

    [[nodiscard]] const std::vector<std::shared_ptr<WaylandOutput>>& outputs() const { return m_outputs; }
    [[nodiscard]] wl_compositor* compositor() const { return m_compositor; }
    [[nodiscard]] std::uint32_t compositorVersion() const { return m_compositorVersion; }
    [[nodiscard]] wl_shm* shm() const { return m_shm; }
    [[nodiscard]] xdg_wm_base* shell() const { return m_shell; }
    // Null where the compositor has none (or they are left unused).
    [[nodiscard]] wl_subcompositor* subcompositor() const { return m_subcompositor; }
    [[nodiscard]] wp_viewporter* viewporter() const { return m_viewporter; }

private:
    WaylandDisplay(Events events, bool plainSurfaces);
    static void globalAdded(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    static void globalRemoved(void* data, wl_registry*, std::uint32_t name);
    void outputsChanged();

    Events m_events;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    std::uint32_t m_compositorVersion = 0;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_shell = nullptr;
    bool m_plainSurfaces;
    wl_subcompositor* m_subcompositor = nullptr;
    wp_viewporter* m_viewporter = nullptr;
    std::vector<std::shared_ptr<WaylandOutput>> m_outputs;
    std::vector<std::unique_ptr<WaylandSeat>> m_seats;
};

}  // namespace vesk
