/*
 * Collects what one wl_output says of itself, one event at a time, and derives its logical size
 * from mode, transform and scale. The fields change as the events arrive, so between them the
 * getters can mix old and new values. done() closes a description, decides whether it is usable
 * and tells the owner, which makes its callback the right moment to read.
 */
#include "platform/wayland/WaylandOutput.h"

#include <wayland-client.h>

#include <utility>

namespace vesk {

// The name made here, such as "wayland-output-7" for global 7, stands until named() replaces it.
WaylandOutput::WaylandOutput(wl_output* output, std::uint32_t globalName, std::uint32_t version, std::function<void()> onChange)
    : m_output(output)
    , m_globalName(globalName)
    , m_version(version)
    , m_onChange(std::move(onChange))
    , m_name("wayland-output-" + std::to_string(globalName))
{
    static const wl_output_listener listener = {
        .geometry = &WaylandOutput::geometry,
        .mode = &WaylandOutput::mode,
        .done = &WaylandOutput::done,
        .scale = &WaylandOutput::scaleChanged,
        .name = &WaylandOutput::named,
        .description = &WaylandOutput::described,
    };
    wl_output_add_listener(m_output, &listener, this);
}

WaylandOutput::~WaylandOutput()
{
    // Release tells the compositor that the output is no longer used; older versions lack that
    // request, and only the client's proxy can be freed.
    if (m_version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(m_output);
    else
        wl_output_destroy(m_output);
}

int WaylandOutput::logicalWidth() const
{
    // A mode of 3840 by 2160 at scale 2 is 1920 wide, or 1080 wide after a quarter turn. The
    // division drops any remainder.
    return (isTurned() ? m_modeHeight : m_modeWidth) / m_scale;
}

int WaylandOutput::logicalHeight() const
{
    return (isTurned() ? m_modeWidth : m_modeHeight) / m_scale;
}

bool WaylandOutput::isTurned() const
{
    return m_transform == WL_OUTPUT_TRANSFORM_90 || m_transform == WL_OUTPUT_TRANSFORM_270
        || m_transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || m_transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

void WaylandOutput::geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
    const char*, const char*, std::int32_t transform)
{
    auto* output = static_cast<WaylandOutput*>(data);
    output->m_x = x;
    output->m_y = y;
    output->m_transform = transform;
    // Before version 2 there is no done event: the description ends here.
    if (output->m_version < WL_OUTPUT_DONE_SINCE_VERSION)
        done(data, nullptr);
}

void WaylandOutput::mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t)
{
    // A compositor may also list modes that are not in use; they must not overwrite the current
    // one.
    if (!(flags & WL_OUTPUT_MODE_CURRENT))
        return;
    auto* output = static_cast<WaylandOutput*>(data);
    output->m_modeWidth = width;
    output->m_modeHeight = height;
}

void WaylandOutput::done(void* data, wl_output*)
{
    auto* output = static_cast<WaylandOutput*>(data);
    // Without a current mode of positive size the output does not count as described, yet the
    // callback runs all the same, so the owner has to ask isDescribed().
    output->m_described = output->m_modeWidth > 0 && output->m_modeHeight > 0;
    if (output->m_onChange)
        output->m_onChange();
}

void WaylandOutput::scaleChanged(void* data, wl_output*, std::int32_t factor)
{
    // The scale is a divisor in the logical sizes and must never become 0.
    static_cast<WaylandOutput*>(data)->m_scale = factor > 0 ? factor : 1;
}

void WaylandOutput::named(void* data, wl_output*, const char* name)
{
    if (name && *name)
        static_cast<WaylandOutput*>(data)->m_name = name;
}

}  // namespace vesk
