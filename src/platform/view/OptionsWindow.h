#pragma once

#include "platform/view/Alert.h"
#include "platform/view/ButtonHandle.h"
#include "platform/view/ImageViewHandle.h"
#include "platform/view/RowHandle.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vesk {

// The options window: built top to bottom as one column, then fitted to its content. The
// window owns every handle it returns.
class OptionsWindow {
public:
    using Action = std::function<void()>;
    using AlertCompletion = std::function<void(std::size_t button)>;

    virtual ~OptionsWindow() = default;

    virtual void addTitle(const std::string& text) = 0;
    virtual void addSubtitle(const std::string& text) = 0;
    virtual ImageViewHandle& addPreview(const Size& size) = 0;
    virtual void addSpacer(double height) = 0;
    // A heading over a separator line; `title` is shown as given.
    virtual void addSection(const std::string& title) = 0;
    virtual RowHandle& addRow(const std::string& label) = 0;
    // A link-styled button, hidden until it is revealed.
    virtual ButtonHandle& addUpdateNotice(Action action) = 0;
    virtual void addFooter(const std::string& text) = 0;
    // The button bar; its button is the window's default (Return) and runs `done`; Escape runs
    // `escaped`.
    virtual void addDoneButton(const std::string& title, Action done, Action escaped) = 0;
    // Sets the title and fits the height to the content.
    virtual void finish(const std::string& title) = 0;

    [[nodiscard]] virtual bool isVisible() const = 0;
    // Centres the window on its screen, shows it in front and activates the application.
    virtual void centerAndActivate() = 0;
    virtual void close() = 0;
    // Runs once the window is about to close, whichever way it closes.
    virtual void setWillClose(Action action) = 0;
    // Shows the alert attached to this window (window-modal) and returns at once; `completion`
    // receives the index of the button chosen.
    virtual void showAlert(const Alert& alert, AlertCompletion completion) = 0;
};

}  // namespace vesk
