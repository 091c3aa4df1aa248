/*
 * Builds the digit cells, minus bar and degree ring that show a temperature, and puts new values
 * into them. A value that fits the present cells only moves and refills them; another cell count,
 * sign or font size, or a clock on screen, brings a teardown and rebuild. The rebuild reads its
 * text from m_weather.currentTemperature, so that state has to hold the new value before
 * displayTemperature is called. m_digitViews lists the cells in reading order, with the unseen
 * sign cell first for a negative value.
 */
#include "saver/view/VeskView.h"

#include "saver/look/SignedDigits.h"

namespace vesk {

namespace {

// What a temperature layout shows: the value, or "88" while none is known.
SignedDigits laidOutText(const std::optional<int>& temperature)
{
    return temperature ? SignedDigits::of(*temperature) : SignedDigits {false, "88"};
}

}  // namespace

void VeskView::tearDownDisplayViews()
{
    // The sign cell is listed here but has no superview, so it is passed over. m_signCell.reset()
    // frees it, after the list that points to it has been cleared.
    for (DigitView* cell : m_digitViews) {
        if (cell->superview())
            cell->removeFromSuperview();
    }
    m_digitViews.clear();
    m_signCell.reset();
    for (View* extra : m_extraContentViews)
        extra->removeFromSuperview();
    m_extraContentViews.clear();
    if (m_degreeView)
        m_degreeView->removeFromSuperview();
    m_degreeView = nullptr;
    if (m_clockPeriodLabel)
        m_clockPeriodLabel->removeFromSuperview();
    m_clockPeriodLabel = nullptr;
}

FontMeasure VeskView::fontMeasure(const std::string& resolvedName) const
{
    return {m_services.fonts, resolvedName};
}

TemperatureMetrics VeskView::layoutMetrics(double fontSize, const std::string& resolvedName) const
{
    return TemperatureLayout::measure(fontMeasure(resolvedName), fontSize, laidOutText(m_weather.currentTemperature));
}

void VeskView::setupDigitViews([[maybe_unused]] std::int64_t digitCount)
{
    tearDownDisplayViews();
    m_isClockMode = false;
    const std::string resolvedName = resolvedFontName();

    const SignedDigits text = laidOutText(m_weather.currentTemperature);
    const TemperatureLayout layout = TemperatureLayout::fit(fontMeasure(resolvedName), bounds().size, text);
    const Color bg = backgroundColor();
    const Color glyph = glyphColor();

    // The sign goes in before the digits, because displayTemperature expects its cell at the front
    // of the list.
    if (layout.signCell && layout.minusBar)
        placeSignBar(*layout.signCell, *layout.minusBar, layout.fontSize, bg, glyph);
    for (std::size_t i = 0; i < text.digits.size(); ++i)
        addDigitCell(layout.digitCells[i], layout.fontSize, text.digits.substr(i, 1), resolvedName, bg, glyph);
    placeDegreeRing(layout.ringFrame, layout.metrics.ringDiameter, bg, glyph);
    // The sign cell counts too: -12 gives 3, which displayTemperature compares with the
    // cellCount() of the next value.
    m_displayedDigitCount = static_cast<std::int64_t>(m_digitViews.size());
}

void VeskView::addDigitCell(const Rect& frame, double fontSize, const std::string& character, const std::string& resolvedName,
    const Color& bg, const Color& glyph)
{
    auto cell = std::make_unique<DigitView>(m_services.fonts, frame, fontSize);
    cell->setCharacter(character);
    cell->setBgColor(bg);
    cell->setFontColor(glyph);
    cell->setFontName(resolvedName);
    m_digitViews.push_back(m_contentHost->addSubview(std::move(cell)));
}

void VeskView::placeSignBar(const Rect& signCell, const Rect& minusBar, double fontSize, const Color& bg, const Color& glyph)
{
    auto bar = std::make_unique<View>(minusBar);
    bar->setLayerBackgroundColor(glyph);
    m_extraContentViews.push_back(m_contentHost->addSubview(std::move(bar)));

    // m_signCell owns this cell and the list only borrows it. It is not added to the host, so the
    // bar above is the minus that is seen.
    m_signCell = std::make_unique<DigitView>(m_services.fonts, signCell, fontSize);
    m_signCell->setBgColor(bg);
    m_digitViews.push_back(m_signCell.get());
}

void VeskView::placeDegreeRing(const Rect& frame, double ringDiameter, const Color& bg, const Color& glyph)
{
    auto ring = std::make_unique<DegreeView>(frame, ringDiameter);
    ring->setBgColor(bg);
    ring->setStrokeColor(glyph);
    m_degreeView = m_contentHost->addSubview(std::move(ring));
}

void VeskView::displayTemperature(std::int64_t value)
{
    const SignedDigits text = SignedDigits::of(value);
    // The laid-out sign must match too: a bar left from a negative value, or a visible first
    // cell where the unseen sign cell belongs, would show a wrong number. A view that was never
    // laid out has no cells to fill.
    const bool laidOutNegative = !m_extraContentViews.empty();
    // 12 and -5 both take two cells, so the count alone would not bring the new layout that the
    // sign needs.
    if (text.cellCount() != m_displayedDigitCount || m_isClockMode || text.negative != laidOutNegative || m_digitViews.empty()
        || !m_degreeView)
        setupDigitViews(text.cellCount());
    else
        placeTemperatureViews(text);
    // Undoes the hiding done by showLoadingState, which a reused ring would otherwise keep.
    m_degreeView->setHidden(false);

    std::size_t offset = 0;
    if (text.negative && !m_digitViews.empty()) {
        m_digitViews.front()->setCharacter("-");
        offset = 1;
    }
    // For -12 the digits 1 and 2 go to cells 1 and 2, behind the sign cell at 0.
    for (std::size_t j = 0; j < text.digits.size() && offset + j < m_digitViews.size(); ++j)
        m_digitViews[offset + j]->setCharacter(text.digits.substr(j, 1));
}

void VeskView::placeTemperatureViews(const SignedDigits& text)
{
    // The ring hangs on the last digit's ink, so another value of as many cells moves it; the
    // views move to where a fresh layout of this value puts them.
    const TemperatureLayout layout = TemperatureLayout::fit(fontMeasure(resolvedFontName()), bounds().size, text);
    // A cell is given its font size when it is built, so another size means new cells. back()
    // relies on displayTemperature having ruled out an empty list.
    if (layout.fontSize != m_digitViews.back()->fontSize()) {
        setupDigitViews(text.cellCount());
        return;
    }
    std::size_t cell = 0;
    if (layout.signCell && layout.minusBar) {
        m_digitViews[cell++]->setFrame(*layout.signCell);
        m_extraContentViews.front()->setFrame(*layout.minusBar);
    }
    for (const Rect& frame : layout.digitCells)
        m_digitViews[cell++]->setFrame(frame);
    m_degreeView->setFrame(layout.ringFrame);
}

void VeskView::showLoadingState()
{
    // The cells are blanked, not removed, so the next value can reuse them.
    for (DigitView* cell : m_digitViews)
        cell->setCharacter(" ");
    if (m_degreeView)
        m_degreeView->setHidden(true);
}

}  // namespace vesk
