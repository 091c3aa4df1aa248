/*
 * Splits a label's text at newlines, measures each line through the font backend and paints the
 * lines from top to bottom. Measuring and drawing use the same split and the same line sizes, so
 * the height sizeToFit reserves is the height draw fills. The setters store their value and ask
 * for a redraw; the frame keeps its size until sizeToFit runs.
 */
#include "platform/view/Label.h"

#include "platform/view/FontBackend.h"
#include "platform/view/Painter.h"

#include <algorithm>

namespace vesk {

Label::Label(const FontBackend& fonts, std::string text, Font font)
    : m_fonts(fonts)
    , m_text(std::move(text))
    , m_font(std::move(font))
{}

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

// The views point into m_text, so they must not outlive a change of it. A trailing newline yields
// a final empty line, and an empty text yields one empty line.
std::vector<std::string_view> Label::lines() const
{
    std::vector<std::string_view> result;
    std::string_view rest = m_text;
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        result.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    result.push_back(rest);
    return result;
}

Size Label::fittingSize() const
{
    Size size {0, 0};
    for (const std::string_view line : lines()) {
        const Size lineSize = m_fonts.advanceSize(m_font, line);
        size.width = std::max(size.width, lineSize.width);
        size.height += lineSize.height;
    }
    return size;
}

void Label::sizeToFit()
{
    setFrameSize(fittingSize());
}

void Label::draw(Painter& painter)
{
    if (m_text.empty())
        return;
    // The last line's box starts at the bottom edge, each earlier one a line height higher.
    double bottom = fittingSize().height;
    for (const std::string_view line : lines()) {
        const Size lineSize = m_fonts.advanceSize(m_font, line);
        double x = 0;
        // A line wider than the bounds gets a negative x and overhangs.
        if (m_alignment == Alignment::Center)
            x = (bounds().width() - lineSize.width) / 2;
        else if (m_alignment == Alignment::Right)
            x = bounds().width() - lineSize.width;
        bottom -= lineSize.height;
        painter.drawText(line, {x, bottom}, m_font, m_textColor);
    }
}

}  // namespace vesk
