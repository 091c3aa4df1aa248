#pragma once

#include "host/Surface.h"

namespace vesk {

// A surface that shows nothing: the snapshot host reads the driver's image itself. It counts
// as a screen of its own size.
class OffscreenSurface final : public Surface {
public:
    explicit OffscreenSurface(const Size& size) : m_frame({0, 0}, size) { }

    [[nodiscard]] Rect frame() const override { return m_frame; }
    void setFrame(const Rect& frame) override
    {
        m_frame = frame;
        contentDidResize(frame.size);
    }
    [[nodiscard]] std::optional<ScreenInfo> screen() const override { return ScreenInfo {"snapshot", m_frame}; }
    [[nodiscard]] std::vector<ScreenInfo> screens() const override { return {{"snapshot", m_frame}}; }
    void present(const QImage&) override { }

private:
    Rect m_frame;
};

}  // namespace vesk
