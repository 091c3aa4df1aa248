/*
 * Opens the connection and binds the globals it needs from those the registry announces. connect()
 * makes two roundtrips: the first brings the globalAdded() calls, the second the events of the
 * outputs and seats bound there. Later readEvents() and flush() run the listeners, which reach the
 * owner through the callbacks in Events. The listeners hold this object's raw address, so it lives
 * on the heap and is not copied.
 */
#include "platform/wayland/WaylandDisplay.h"

#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vesk {

namespace {

// The newest version of each global that this client knows how to use.
constexpr std::uint32_t compositorVersionUsed = 4;
// WaylandToplevel leaves its listener slots for configure_bounds and wm_capabilities null. Those
// events begin with versions 4 and 5 of xdg-shell, and libwayland aborts on an event with a null
// slot, so a higher number here needs handlers there first.
constexpr std::uint32_t shellVersionUsed = 3;
constexpr std::uint32_t outputVersionUsed = 4;
constexpr std::uint32_t seatVersionUsed = 5;

// Proxy must be the C type that belongs to `interface`: the registry hands back a void pointer, so
// the compiler cannot notice a mismatch.
template<typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t version)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, version));
}

// The answer must carry the ping's own serial; a compositor may treat a client that stays silent
// as hung.
void pong(void*, xdg_wm_base* shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

}  // namespace

WaylandDisplay::WaylandDisplay(Events events, bool plainSurfaces)
    : m_events(std::move(events))
    , m_plainSurfaces(plainSurfaces)
{}

std::variant<std::unique_ptr<WaylandDisplay>, std::string> WaylandDisplay::connect(Events events, bool plainSurfaces)
{
    // A failure below drops this pointer, and the destructor then undoes only what was reached, as
    // the handles start out null.
    std::unique_ptr<WaylandDisplay> display(new WaylandDisplay(std::move(events), plainSurfaces));
    display->m_display = wl_display_connect(nullptr);
    if (!display->m_display)
        return "cannot connect to the Wayland compositor: " + std::string(std::strerror(errno));
    static const wl_registry_listener listener
        = {.global = &WaylandDisplay::globalAdded, .global_remove = &WaylandDisplay::globalRemoved};
    display->m_registry = wl_display_get_registry(display->m_display);
    // From here on the owner's callbacks can run, even before connect() has returned the display:
    // an output described during a roundtrip already reports outputsChanged.
    wl_registry_add_listener(display->m_registry, &listener, display.get());
    // The globals, then what the outputs and seats say of themselves.
    if (!display->roundtrip() || !display->roundtrip())
        return std::string("the Wayland compositor closed the connection");
    if (!display->m_compositor || !display->m_shm)
        return std::string("the Wayland compositor offers no surfaces in shared memory");
    if (!display->m_shell)
        return std::string("the Wayland compositor offers no xdg-shell");
    return display;
}

WaylandDisplay::~WaylandDisplay()
{
    // Everything bound goes before the connection it came from. Outputs are shared, so this drops
    // only the display's own references: other holders must let go first, because an output's
    // destructor still uses the connection.
    m_seats.clear();
    m_outputs.clear();
    if (m_viewporter)
        wp_viewporter_destroy(m_viewporter);
    if (m_subcompositor)
        wl_subcompositor_destroy(m_subcompositor);
    if (m_shell)
        xdg_wm_base_destroy(m_shell);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

int WaylandDisplay::fileDescriptor() const
{
    return wl_display_get_fd(m_display);
}

bool WaylandDisplay::readEvents()
{
    // A nonzero result from prepare_read means that events are already queued; nothing is read
    // then, and flush() handles those first.
    if (wl_display_prepare_read(m_display) == 0 && wl_display_read_events(m_display) != 0)
        return false;
    return flush();
}

bool WaylandDisplay::flush()
{
    // Handlers may make new requests, so they run before the sending; the other way round those
    // requests would sit in the buffer while the event loop waits.
    if (wl_display_dispatch_pending(m_display) < 0)
        return false;
    // EAGAIN means that the socket is full, not broken: what is unsent stays buffered for a later
    // flush.
    return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
}

bool WaylandDisplay::roundtrip()
{
    return wl_display_roundtrip(m_display) >= 0;
}

void WaylandDisplay::globalAdded(
    void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* self = static_cast<WaylandDisplay*>(data);
    const std::string_view kind(interface);
    if (kind == wl_compositor_interface.name && !self->m_compositor) {
        // Binding above the announced version is a protocol error, so the lower number wins: an
        // announced 6 gives 4, an announced 3 gives 3. Users of the compositor check this version
        // before newer requests.
        self->m_compositorVersion = std::min(version, compositorVersionUsed);
        self->m_compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, self->m_compositorVersion);
    } else if (kind == wl_shm_interface.name && !self->m_shm) {
        self->m_shm = bind<wl_shm>(registry, name, wl_shm_interface, 1);
    } else if (kind == xdg_wm_base_interface.name && !self->m_shell) {
        self->m_shell = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, std::min(version, shellVersionUsed));
        static const xdg_wm_base_listener listener = {.ping = &pong};
        xdg_wm_base_add_listener(self->m_shell, &listener, self);
    } else if (kind == wl_subcompositor_interface.name && !self->m_subcompositor && !self->m_plainSurfaces) {
        self->m_subcompositor = bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, 1);
    } else if (kind == wp_viewporter_interface.name && !self->m_viewporter && !self->m_plainSurfaces) {
        self->m_viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, 1);
    } else if (kind == wl_output_interface.name) {
        const std::uint32_t used = std::min(version, outputVersionUsed);
        // A new output is not reported here, but when its done() runs the callback.
        self->m_outputs.push_back(std::make_shared<WaylandOutput>(
            bind<wl_output>(registry, name, wl_output_interface, used), name, used, [self] { self->outputsChanged(); }));
    } else if (kind == wl_seat_interface.name) {
        self->m_seats.push_back(std::make_unique<WaylandSeat>(
            bind<wl_seat>(registry, name, wl_seat_interface, std::min(version, seatVersionUsed)), name, [self] {
                if (self->m_events.userActivity)
                    self->m_events.userActivity();
            }));
    }
}

void WaylandDisplay::globalRemoved(void* data, wl_registry*, std::uint32_t name)
{
    auto* self = static_cast<WaylandDisplay*>(data);
    // Global names are unique in a registry, so at most one seat or output matches.
    std::erase_if(self->m_seats, [name](const auto& seat) { return seat->globalName() == name; });
    // The output leaves the list before the callback runs, so the owner sees only those that
    // remain.
    if (std::erase_if(self->m_outputs, [name](const auto& output) { return output->globalName() == name; }) > 0)
        self->outputsChanged();
}

void WaylandDisplay::outputsChanged()
{
    if (m_events.outputsChanged)
        m_events.outputsChanged();
}

}  // namespace vesk
