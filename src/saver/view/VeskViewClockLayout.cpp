/*
 * Shows the time as one cell per character, with a label beside them when the text has a period.
 * displayClock compares the current text with the views on screen: it rebuilds them when their
 * number or the label no longer fits, otherwise moves them, and then writes the characters. Both
 * paths place views by ClockLayout::fit, so moved views land where new ones would.
 */
#include "saver/view/VeskView.h"

#include "saver/look/ClockText.h"
#include "saver/settings/SettingsKeys.h"

namespace vesk {

ClockMetrics VeskView::clockLayout(
    double fontSize, const std::string& resolvedName, std::size_t characterCount, const std::string& periodText) const
{
    return ClockLayout::measure(fontMeasure(resolvedName), fontSize, characterCount, periodText);
}

void VeskView::setupClockViews()
{
    // The old cells go first, because addDigitCell appends to m_digitViews.
    tearDownDisplayViews();
    m_isClockMode = true;
    const std::string resolvedName = resolvedFontName();
    const ClockText text = ClockText::forMoment(m_services.clock.now(), m_defaults.use24HourClock());

    const ClockLayout layout = ClockLayout::fit(fontMeasure(resolvedName), bounds().size, text);
    const Color bg = backgroundColor();
    const Color glyph = glyphColor();
    for (std::size_t i = 0; i < text.time.size(); ++i)
        addDigitCell(layout.cells[i], layout.fontSize, text.time.substr(i, 1), resolvedName, bg, glyph);
    if (layout.periodOrigin)
        placeClockPeriodLabel(*layout.periodOrigin, layout.periodFont, text.period, glyph);
}

void VeskView::placeClockPeriodLabel(const Point& origin, const Font& font, const std::string& periodText, const Color& glyph)
{
    auto label = std::make_unique<Label>(fontBackend(), periodText, font);
    label->setTextColor(glyph);
    label->sizeToFit();
    label->setFrameOrigin(origin);
    m_clockPeriodLabel = m_contentHost->addSubview(std::move(label));
}

void VeskView::displayClock()
{
    const ClockText text = ClockText::forMoment(m_services.clock.now(), m_defaults.use24HourClock());
    // The last test is true when a period has no label or a label has no period, as after a change
    // of the 24-hour setting.
    if (text.time.size() != m_digitViews.size() || !m_isClockMode || text.period.empty() != !m_clockPeriodLabel)
        setupClockViews();
    else
        placeClockViews(text);
    // setupClockViews reads the clock again, so its text can differ in length from this one; the
    // double bound keeps both indexes in range.
    for (std::size_t i = 0; i < m_digitViews.size() && i < text.time.size(); ++i)
        m_digitViews[i]->setCharacter(text.time.substr(i, 1));
}

void VeskView::placeClockViews(const ClockText& text)
{
    // "pm" is not as wide as "am": the cells and the label move to where a fresh layout of this
    // time puts them.
    const ClockLayout layout = ClockLayout::fit(fontMeasure(resolvedFontName()), bounds().size, text);
    // A cell keeps the font size it was built with, so another size needs new cells. front()
    // relies on displayClock having matched the cell count to the text.
    if (layout.fontSize != m_digitViews.front()->fontSize()) {
        setupClockViews();
        return;
    }
    for (std::size_t i = 0; i < m_digitViews.size(); ++i)
        m_digitViews[i]->setFrame(layout.cells[i]);
    if (m_clockPeriodLabel && layout.periodOrigin) {
        m_clockPeriodLabel->setText(text.period);
        m_clockPeriodLabel->sizeToFit();
        m_clockPeriodLabel->setFrameOrigin(*layout.periodOrigin);
    }
}

}  // namespace vesk
