#pragma once

#include "host/Surface.h"
#include "host/WaylandPresenter.h"
#include "platform/wayland/WaylandToplevel.h"

#include <functional>
#include <memory>

namespace vesk {

class WaylandDisplay;
class WaylandOutput;

// A fullscreen toplevel on one output of this process's own Wayland connection, showing a
// principal view at the output's device pixels. Its screen is the output; the screens are the
// outputs in the order the compositor announced them, the first counting as the primary (Wayland
// names none). Frames go as a backdrop and a box where the compositor has subsurfaces and
// viewports, whole otherwise.
class WaylandScreen final : public Surface {
public:
    // `onClose` runs when the compositor asks the toplevel to go.
    WaylandScreen(const WaylandDisplay& display, std::shared_ptr<WaylandOutput> output, std::function<void()> onClose);

    [[nodiscard]] const std::shared_ptr<WaylandOutput>& output() const { return m_output; }
    [[nodiscard]] bool isConfigured() const { return m_toplevel.isConfigured(); }

    [[nodiscard]] Rect frame() const override;
    // The compositor decides a fullscreen toplevel's size and place.
    void setFrame(const Rect&) override {}
    [[nodiscard]] std::optional<ScreenInfo> screen() const override;
    [[nodiscard]] std::vector<ScreenInfo> screens() const override;
    bool renderChanges(QtViewRenderer& renderer, View& root) override;

    // The output was described anew (its scale, say).
    void outputChanged();

private:
    [[nodiscard]] Size sizeInDevicePixels() const;

    const WaylandDisplay& m_display;
    std::shared_ptr<WaylandOutput> m_output;
    std::function<void()> m_onClose;
    WaylandToplevel m_toplevel;
    std::unique_ptr<WaylandPresenter> m_presenter;
};

}  // namespace vesk
