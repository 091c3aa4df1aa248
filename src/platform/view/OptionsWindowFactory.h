#pragma once

#include "platform/view/OptionsWindow.h"

#include <memory>
#include <string>

namespace vesk {

// The host's toolkit as the options window needs it.
class OptionsWindowFactory {
public:
    virtual ~OptionsWindowFactory() = default;

    [[nodiscard]] virtual std::unique_ptr<OptionsWindow> makeWindow() = 0;
    // Opens the page in the desktop's web browser.
    virtual void openURL(const std::string& url) = 0;
    // False where the window is only pictured: then no place is offered and nothing written.
    [[nodiscard]] virtual bool offersLocationSetup() const { return true; }
};

}  // namespace vesk
