/*
 * Places and draws a single character. The setters store a value and request a redraw, and draw
 * measures afresh each time, so no cached layout has to follow a change.
 */
#include "saver/view/DigitView.h"

#include "platform/view/Painter.h"
#include "saver/look/FontResolver.h"

#include <cmath>

namespace vesk {

DigitView::DigitView(ProcessFonts& fonts, const Rect& frame, double fontSize)
    : View(frame)
    , m_fonts(fonts)
    , m_fontSize(fontSize)
{}

void DigitView::setCharacter(std::string character)
{
    m_character = std::move(character);
    setNeedsDisplay();
}

void DigitView::setFontColor(const Color& color)
{
    m_fontColor = color;
    setNeedsDisplay();
}

void DigitView::setBgColor(const Color& color)
{
    m_bgColor = color;
    setNeedsDisplay();
}

void DigitView::setFontName(std::optional<std::string> name)
{
    m_fontName = std::move(name);
    setNeedsDisplay();
}

void DigitView::draw(Painter& painter)
{
    if (m_character == " ")
        return;
    const FontBackend& backend = m_fonts.backend;
    const Font font = FontResolver::font(m_fonts, m_fontName, m_fontSize);
    const Rect ink = backend.inkBounds(font, m_character);
    const Rect eight = backend.inkBounds(font, "8");
    const Rect area = bounds();

    double x = 0;
    // Ink spanning 10 to 50 has its middle at 30, so in a cell 100 wide x becomes 20 and the ink
    // is centred at 50.
    if (ink.width() > 0)
        x = area.width() * 0.5 - ink.midX();
    else
        x = (area.width() - backend.advanceSize(font, m_character).width) * 0.5;

    double y = 0;
    // Measured on the "8", so y does not vary with the character as long as the font has ink for
    // that digit.
    if (eight.width() > 0)
        y = area.height() * 0.5 - std::abs(backend.descender(font)) - eight.midY();
    else
        y = (area.height() - backend.advanceSize(font, m_character).height) * 0.5;

    painter.drawText(m_character, {x, y}, font, m_fontColor);
}

}  // namespace vesk
