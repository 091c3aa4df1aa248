/*
 * Ties one output to a fullscreen toplevel. The toplevel's callbacks turn a configure into a
 * content resize, pass frame callbacks to the presenter and closing to m_onClose. The presenter,
 * chosen once in the constructor, paints the view and hands its frames to the toplevel. Sizes and
 * places are worked out from the outputs each time they are asked for.
 */
#include "host/WaylandScreen.h"

#include "host/WaylandBoxPresenter.h"
#include "host/WaylandFramePresenter.h"

#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandOutput.h"

#include <utility>

namespace vesk {

namespace {

// The output's rectangle in view coordinates: origin at the bottom left of the first output, y
// up, in the output's device pixels (as ScreenGeometry does for Qt's screens).
Rect viewRectOf(const WaylandOutput& output, const WaylandOutput& first)
{
    const double bottom = first.y() + first.logicalHeight();
    const double r = output.scale();
    // With the first output 1080 high at y 0, one of scale 2 right below it, 720 high, gets y 2 *
    // (1080 - 1080 - 720) = -1440: below the origin, as y points up.
    return {r * output.x(), r * (bottom - output.y() - output.logicalHeight()), r * output.logicalWidth(),
        r * output.logicalHeight()};
}

bool showsBoxes(const WaylandDisplay& display)
{
    return display.subcompositor() && display.viewporter();
}

}  // namespace

WaylandScreen::WaylandScreen(const WaylandDisplay& display, std::shared_ptr<WaylandOutput> output, std::function<void()> onClose)
    : m_display(display)
    , m_output(std::move(output))
    , m_onClose(std::move(onClose))
    , m_toplevel(display.compositor(), display.compositorVersion(), display.shell(), m_output->get(),
          {
              .configured = [this] { contentDidResize(sizeInDevicePixels()); },
              .frameDone = [this] { m_presenter->frameDone(); },
              .closed = [this] { m_onClose(); },
          },
          showsBoxes(display) ? display.viewporter() : nullptr)
{
    // The same test gave the toplevel its viewporter above; the two must agree, as the box
    // presenter needs a toplevel that can stretch a buffer.
    if (showsBoxes(display))
        m_presenter = std::make_unique<WaylandBoxPresenter>(m_toplevel, display);
    else
        m_presenter = std::make_unique<WaylandFramePresenter>(m_toplevel, display.shm());
    m_presenter->setScale(m_output->scale());
}

Size WaylandScreen::sizeInDevicePixels() const
{
    // A width or height that is not configured falls back, each on its own, to the output's. 1920
    // logical pixels at scale 2 give 3840.
    const int width = m_toplevel.configuredWidth() > 0 ? m_toplevel.configuredWidth() : m_output->logicalWidth();
    const int height = m_toplevel.configuredHeight() > 0 ? m_toplevel.configuredHeight() : m_output->logicalHeight();
    return {double(width * m_output->scale()), double(height * m_output->scale())};
}

Rect WaylandScreen::frame() const
{
    const auto& outputs = m_display.outputs();
    // With no outputs listed, this one serves as the first, which puts its bottom edge at y 0.
    const WaylandOutput& first = outputs.empty() ? *m_output : *outputs.front();
    return {viewRectOf(*m_output, first).origin, sizeInDevicePixels()};
}

std::optional<ScreenInfo> WaylandScreen::screen() const
{
    const auto& outputs = m_display.outputs();
    const WaylandOutput& first = outputs.empty() ? *m_output : *outputs.front();
    return ScreenInfo {m_output->name(), viewRectOf(*m_output, first)};
}

std::vector<ScreenInfo> WaylandScreen::screens() const
{
    std::vector<ScreenInfo> screens;
    const auto& outputs = m_display.outputs();
    for (const auto& output : outputs) {
        if (output->isDescribed())
            screens.push_back({output->name(), viewRectOf(*output, *outputs.front())});
    }
    return screens;
}

bool WaylandScreen::renderChanges(QtViewRenderer& renderer, View& root)
{
    // Before the first configure the renderer is not called, so nothing is painted or shown.
    if (!m_toplevel.isConfigured())
        return false;
    return m_presenter->renderChanges(renderer, root, false);
}

void WaylandScreen::outputChanged()
{
    // The scale goes first, so that a frame painted in answer to the resize is shown with the new
    // one.
    m_presenter->setScale(m_output->scale());
    contentDidResize(sizeInDevicePixels());
}

}  // namespace vesk
