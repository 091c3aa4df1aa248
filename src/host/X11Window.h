#pragma once

#include "host/Surface.h"
#include "host/X11Presenter.h"

#include <QObject>
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <variant>

class QSocketNotifier;

namespace vesk {

// A window of another program that the saver draws into for as long as the process lives:
// XScreenSaver's window for its hacks, or the root window. It is the saver's screen: the view
// lays out at the window's size, and a resize of the window resizes the view. Among the screens
// it stands in for the monitor it lies on, so the primary one stays first.
class X11Window final : public QObject, public Surface {
    Q_OBJECT

public:
    // The window with that id, or the root window; the text of what failed otherwise.
    [[nodiscard]] static std::variant<std::unique_ptr<X11Window>, std::string> open(std::optional<unsigned long> windowId);
    ~X11Window() override;

    [[nodiscard]] Rect frame() const override;
    // The window belongs to its owner, who sizes it; the saver never moves or resizes it.
    void setFrame(const Rect&) override {}
    [[nodiscard]] std::optional<ScreenInfo> screen() const override;
    [[nodiscard]] std::vector<ScreenInfo> screens() const override;

    bool renderChanges(QtViewRenderer& renderer, View& root) override;

signals:
    // The window was destroyed by its owner.
    void closed();

private:
    explicit X11Window(std::unique_ptr<X11Presenter> presenter);
    void processEvents();
    [[nodiscard]] std::string monitorName() const;

    std::unique_ptr<X11Presenter> m_presenter;
    std::unique_ptr<QSocketNotifier> m_events;
    QRect m_geometry;  // in the root window's coordinates
    // The window's pixels were lost (not painted yet, or exposed): paint it whole.
    bool m_needsFullPaint = true;
};

}  // namespace vesk
