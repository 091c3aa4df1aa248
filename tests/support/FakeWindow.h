#pragma once

#include "platform/view/View.h"
#include "platform/view/Window.h"

#include <optional>
#include <vector>

namespace vesk::test {

// A window on a list of screens (the primary first). Like a real window it resizes the view
// tree it shows when its frame is set.
class FakeWindow final : public Window {
public:
    FakeWindow(const Rect& frame, std::vector<ScreenInfo> screens, std::optional<std::size_t> screenIndex = 0)
        : m_frame(frame)
        , m_screens(std::move(screens))
        , m_screenIndex(screenIndex)
    {}

    // Shows `root` in this window, sized to the window's frame.
    void show(View& root)
    {
        m_content = &root;
        root.setFrameSize(m_frame.size);
        root.setWindow(this);
    }

    [[nodiscard]] Rect frame() const override { return m_frame; }
    void setFrame(const Rect& frame) override
    {
        m_frame = frame;
        setFrameCalls.push_back(frame);
        if (m_content)
            m_content->setFrameSize(frame.size);
    }
    [[nodiscard]] std::optional<ScreenInfo> screen() const override
    {
        if (!m_screenIndex || *m_screenIndex >= m_screens.size())
            return std::nullopt;
        return m_screens[*m_screenIndex];
    }
    [[nodiscard]] std::vector<ScreenInfo> screens() const override { return m_screens; }
    // The screens were rearranged: the window is now on `screenIndex` of them.
    void rearrangeScreens(std::vector<ScreenInfo> screens, std::optional<std::size_t> screenIndex)
    {
        m_screens = std::move(screens);
        m_screenIndex = screenIndex;
    }

    std::vector<Rect> setFrameCalls;

private:
    Rect m_frame;
    std::vector<ScreenInfo> m_screens;
    std::optional<std::size_t> m_screenIndex;
    View* m_content = nullptr;
};

}  // namespace vesk::test
