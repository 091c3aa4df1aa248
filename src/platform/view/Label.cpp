#include "platform/view/Label.h"

#include "platform/view/FontBackend.h"
#include "platform/view/Painter.h"


namespace vesk {

Label::Label(const FontBackend& fonts, std::string text, Font font)
    : m_fonts(fonts)
    , m_text(std::move(text))
    , m_font(std::move(font))
{
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(Font font)
{
    m_font = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

Size Label::fittingSize() const
{
    return m_fonts.advanceSize(m_font, m_text);
}

void Label::sizeToFit()
{
    setFrameSize(fittingSize());
}

void Label::draw(Painter& painter)
{
    if (m_text.empty())
        return;
    const double textWidth = fittingSize().width;
    double x = 0;
    if (m_alignment == Alignment::Center)
        x = (bounds().width() - textWidth) / 2;
    else if (m_alignment == Alignment::Right)
        x = bounds().width() - textWidth;
    painter.drawText(m_text, {x, 0}, m_font, m_textColor);
}

}  // namespace vesk
