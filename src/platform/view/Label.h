#pragma once

#include "platform/view/Font.h"
#include "platform/view/View.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class FontBackend;

// A borderless text label of one line, or of several separated by '\n': the last line's
// baseline lies |descender| above its bottom edge, each line one line height above the next;
// it draws no background.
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

    // The size that holds the text: the widest line's advance width, and a line height for
    // each line.
    [[nodiscard]] Size fittingSize() const;
    void sizeToFit();

    void draw(Painter& painter) override;

private:
    [[nodiscard]] std::vector<std::string_view> lines() const;

    const FontBackend& m_fonts;
    std::string m_text;
    Font m_font;
    Color m_textColor = Color::white();
    Alignment m_alignment = Alignment::Left;
};

}  // namespace vesk
