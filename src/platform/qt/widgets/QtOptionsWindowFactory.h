#pragma once

#include "platform/view/OptionsWindowFactory.h"

namespace vesk {

class QtFontBackend;

// Options windows as Qt widgets, in the Fusion style; links open in the desktop's browser.
class QtOptionsWindowFactory final : public OptionsWindowFactory {
public:
    explicit QtOptionsWindowFactory(const QtFontBackend& fonts, bool offersLocationSetup = true);

    [[nodiscard]] std::unique_ptr<OptionsWindow> makeWindow() override;
    void openURL(const std::string& url) override;
    [[nodiscard]] bool offersLocationSetup() const override { return m_offersLocationSetup; }

private:
    const QtFontBackend& m_fonts;
    bool m_offersLocationSetup;
};

}  // namespace vesk
