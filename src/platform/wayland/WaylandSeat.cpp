/*
 * Watches one seat and reports anything that looks like a person at the machine. The capabilities
 * event creates and drops the pointer and keyboard; their listeners pass presses straight to
 * userActed(), while pointer positions go through notice(), which measures them against the first
 * one seen on the current surface. The callback can run many times, as nothing here remembers that
 * activity was already reported.
 */
#include "platform/wayland/WaylandSeat.h"

#include <wayland-client.h>

#include <cmath>
#include <unistd.h>
#include <utility>

namespace vesk {

namespace {

// Fills listener slots whose events do not matter, since libwayland aborts when an event meets a
// null slot. The template arguments must repeat the event's parameters after the data pointer.
template<typename... Arguments>
void ignored(void*, Arguments...)
{}

}  // namespace

WaylandSeat::WaylandSeat(wl_seat* seat, std::uint32_t globalName, std::function<void()> onUserActivity)
    : m_seat(seat)
    , m_globalName(globalName)
    , m_onUserActivity(std::move(onUserActivity))
{
    static const wl_seat_listener listener = {
        .capabilities = &WaylandSeat::capabilities,
        .name = &ignored<wl_seat*, const char*>,
    };
    wl_seat_add_listener(m_seat, &listener, this);
}

WaylandSeat::~WaylandSeat()
{
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    if (m_keyboard)
        wl_keyboard_destroy(m_keyboard);
    wl_seat_destroy(m_seat);
}

void WaylandSeat::capabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    auto* self = static_cast<WaylandSeat*>(data);
    // The event gives the whole current set, not a change, and can come again; comparing it with
    // the objects held keeps a repeated event from creating a second pointer or keyboard.
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasPointer && !self->m_pointer) {
        static const wl_pointer_listener listener = {
            .enter = &WaylandSeat::pointerEntered,
            .leave = &ignored<wl_pointer*, std::uint32_t, wl_surface*>,
            .motion = &WaylandSeat::pointerMoved,
            .button = &WaylandSeat::buttonChanged,
            .axis = &ignored<wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t>,
            .frame = &ignored<wl_pointer*>,
            .axis_source = &ignored<wl_pointer*, std::uint32_t>,
            .axis_stop = &ignored<wl_pointer*, std::uint32_t, std::uint32_t>,
            .axis_discrete = &ignored<wl_pointer*, std::uint32_t, std::int32_t>,
            .axis_value120 = &ignored<wl_pointer*, std::uint32_t, std::int32_t>,
        };
        self->m_pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->m_pointer, &listener, self);
    } else if (!hasPointer && self->m_pointer) {
        // The position goes with the pointer, so that one plugged in later is not measured against
        // where the old one stood.
        wl_pointer_destroy(std::exchange(self->m_pointer, nullptr));
        self->m_pointerSurface = nullptr;
        self->m_firstPosition.reset();
    }
    if (hasKeyboard && !self->m_keyboard) {
        static const wl_keyboard_listener listener = {
            .keymap = &WaylandSeat::keymapGiven,
            .enter = &ignored<wl_keyboard*, std::uint32_t, wl_surface*, wl_array*>,
            .leave = &ignored<wl_keyboard*, std::uint32_t, wl_surface*>,
            .key = &WaylandSeat::keyChanged,
            .modifiers = &ignored<wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>,
            .repeat_info = &ignored<wl_keyboard*, std::int32_t, std::int32_t>,
        };
        self->m_keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->m_keyboard, &listener, self);
    } else if (!hasKeyboard && self->m_keyboard) {
        wl_keyboard_destroy(std::exchange(self->m_keyboard, nullptr));
    }
}

void WaylandSeat::pointerEntered(
    void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, std::int32_t x, std::int32_t y)
{
    auto* self = static_cast<WaylandSeat*>(data);
    // The cursor image is undefined after each enter, so hiding it has to be repeated every time,
    // with the serial of that enter. A null surface means no cursor.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    // Another output's surface: where the pointer is seen first there counts anew, so that an
    // output that goes (and the pointer with it) ends nothing.
    if (surface != self->m_pointerSurface) {
        self->m_pointerSurface = surface;
        self->m_firstPosition.reset();
    }
    // An enter counts as a movement too: a pointer first seen at (100, 100) that leaves and comes
    // back to the same surface at (100, 130) has gone 30 pixels and is reported.
    self->notice({wl_fixed_to_double(x), wl_fixed_to_double(y)});
}

void WaylandSeat::pointerMoved(void* data, wl_pointer*, std::uint32_t, std::int32_t x, std::int32_t y)
{
    // Positions arrive as fixed-point numbers with 8 fractional bits: a raw 2560 is 10 pixels.
    static_cast<WaylandSeat*>(data)->notice({wl_fixed_to_double(x), wl_fixed_to_double(y)});
}

void WaylandSeat::notice(const Position& position)
{
    // The first sighting only sets the reference, because a surface that appears under a resting
    // pointer gets an enter without any user.
    if (!m_firstPosition) {
        m_firstPosition = position;
        return;
    }
    // The distance is the sum of both axes, taken from the first position and not the last, so a
    // slow drift adds up. From (100, 100), a move to (104, 105) makes 9 and is ignored; (106, 104)
    // makes 10 and counts.
    if (std::abs(position.x - m_firstPosition->x) + std::abs(position.y - m_firstPosition->y) >= realMoveDistance)
        userActed();
}

void WaylandSeat::buttonChanged(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    // Releases are left out, here and for keys, so letting go of something held since before the
    // saver appeared does not end it.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        static_cast<WaylandSeat*>(data)->userActed();
}

void WaylandSeat::keyChanged(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
        static_cast<WaylandSeat*>(data)->userActed();
}

// No key is told apart from another: the keymap is not needed.
void WaylandSeat::keymapGiven(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    // The descriptor belongs to the client once received; each keymap event would leak one if it
    // stayed open.
    close(fd);
}

void WaylandSeat::userActed()
{
    if (m_onUserActivity)
        m_onUserActivity();
}

}  // namespace vesk
