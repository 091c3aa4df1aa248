#pragma once

#include "platform/view/Font.h"
#include "platform/view/View.h"

#include <string>

namespace vesk {

class FontBackend;

// A borderless single-line text label: its text's baseline lies |descender| above its bottom
// edge; it draws no background.
class Label : public View {
public:
    enum class Alignment { Left, Center, Right };

    Label(const FontBackend& fonts, std::string text, Font font);

    [[nodiscard]] const std::string& text() const { return m_text; }
    void setText(std::string text);
    [[nodiscard]] const Font& font() const { return m_font; }
    void setFont(Font font);
    [[nodiscard]] const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    [[nodiscard]] Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    // The size that holds the text: its advance width and line height.
    [[nodiscard]] Size fittingSize() const;
    void sizeToFit();

    void draw(Painter& painter) override;

private:
    const FontBackend& m_fonts;
    std::string m_text;
    Font m_font;
    Color m_textColor = Color::white();
    Alignment m_alignment = Alignment::Left;
};

}  // namespace vesk
