#pragma once

#include "platform/values/Color.h"
#include "platform/view/View.h"
#include "saver/look/ProcessFonts.h"

#include <optional>
#include <string>

namespace vesk {

// One character cell of the big display. The character's ink is centred horizontally, and
// every cell puts its baseline where the ink of an "8" would be centred vertically, so digits
// and colons line up as text does. A space draws nothing; the view never paints a background.
class DigitView : public View {
public:
    DigitView(ProcessFonts& fonts, const Rect& frame, double fontSize);

    [[nodiscard]] const std::string& character() const { return m_character; }
    void setCharacter(std::string character);
    [[nodiscard]] const Color& fontColor() const { return m_fontColor; }
    void setFontColor(const Color& color);
    // The theme's background, kept current for the layouts; never painted.
    [[nodiscard]] const Color& bgColor() const { return m_bgColor; }
    void setBgColor(const Color& color);
    [[nodiscard]] const std::optional<std::string>& fontName() const { return m_fontName; }
    void setFontName(std::optional<std::string> name);
    [[nodiscard]] double fontSize() const { return m_fontSize; }

    void draw(Painter& painter) override;

private:
    ProcessFonts& m_fonts;
    std::string m_character = " ";
    Color m_fontColor = Color::white();
    Color m_bgColor = Color::black();
    std::optional<std::string> m_fontName;
    double m_fontSize;  // view units, fixed for the view's life
};

}  // namespace vesk
