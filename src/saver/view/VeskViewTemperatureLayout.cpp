#include "saver/view/VeskView.h"

#include "saver/look/FontResolver.h"
#include "saver/look/SignedDigits.h"

#include <algorithm>
#include <array>

namespace vesk {

namespace {

// The widest of these decides the width of every digit cell.
constexpr std::array<const char*, 5> sampleDigits = {"0", "8", "6", "9", "3"};

// What a temperature layout shows: the value, or "88" while none is known.
SignedDigits laidOutText(const std::optional<int>& temperature)
{
    return temperature ? SignedDigits::of(*temperature) : SignedDigits {false, "88"};
}

}  // namespace

void VeskView::tearDownDisplayViews()
{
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

VeskView::TemperatureMetrics VeskView::layoutMetrics(double fontSize, const std::string& resolvedName) const
{
    const FontBackend& fonts = fontBackend();
    const SignedDigits text = laidOutText(m_weather.currentTemperature);
    const double s = fontSize;

    TemperatureMetrics metrics;
    metrics.font = FontResolver::font(m_services.fonts, resolvedName, s);
    metrics.degFont = metrics.font;
    metrics.sampleSize = fonts.advanceSize(metrics.font, "8");
    double widest = 0;
    for (const char* digit : sampleDigits)
        widest = std::max(widest, fonts.advanceSize(metrics.font, digit).width);
    metrics.digitW = widest + 0.08 * s;
    const double minusExtra = text.negative ? fonts.advanceSize(metrics.font, "-").width + 0.08 * s : 0;
    metrics.ringDiameter = 0.12 * fonts.capHeight(metrics.font);
    metrics.ringPadding = std::max(0.35 * metrics.ringDiameter, 0.012 * s);
    metrics.ringFrameSize = 1.4 * metrics.ringDiameter;
    metrics.degCellW = metrics.ringFrameSize + metrics.ringPadding;
    metrics.degCellH = metrics.ringFrameSize;
    metrics.totalW = static_cast<double>(text.digits.size()) * metrics.digitW + minusExtra + metrics.degCellW;
    metrics.cellH = 1.05 * metrics.sampleSize.height;
    metrics.gap = 0;
    return metrics;
}

void VeskView::setupDigitViews([[maybe_unused]] std::int64_t digitCount)
{
    tearDownDisplayViews();
    m_isClockMode = false;
    const std::string resolvedName = resolvedFontName();

    const double width = bounds().width();
    const double height = bounds().height();
    const double limit = width * 0.95;
    const auto fits = [&](const TemperatureMetrics& m) {
        const double ringCellEnd = width * 0.5 + (m.totalW - m.degCellW) * 0.5 + m.degCellW;
        return m.totalW <= limit && ringCellEnd <= width * 0.99;
    };
    double s = std::max(60.0, height * 0.85);
    TemperatureMetrics metrics = layoutMetrics(s, resolvedName);
    while (!fits(metrics) && s > 40.0) {
        s *= 0.95;
        metrics = layoutMetrics(s, resolvedName);
    }

    const SignedDigits text = laidOutText(m_weather.currentTemperature);
    const auto n = static_cast<double>(text.digits.size());
    const double slotW = fontBackend().advanceSize(metrics.font, "-").width + 2 * 0.04 * s;
    const double signW = text.negative ? slotW : 0;
    const double yBase = (height - metrics.cellH) * 0.5 + height * 0.0034;
    const double contentW = n * metrics.digitW + signW + std::max(n - 1, 0.0) * metrics.gap;
    double x = (width - contentW) * 0.5;
    const Color bg = backgroundColor();
    const Color glyph = glyphColor();

    if (text.negative) {
        placeSignBar(x, slotW, yBase, metrics, s, bg, glyph);
        x += slotW;
    }
    for (std::size_t i = 0; i < text.digits.size(); ++i) {
        auto cell = std::make_unique<DigitView>(m_services.fonts, Rect {x, yBase, metrics.digitW, metrics.cellH}, s);
        cell->setCharacter(text.digits.substr(i, 1));
        cell->setBgColor(bg);
        cell->setFontColor(glyph);
        cell->setFontName(resolvedName);
        m_digitViews.push_back(m_contentHost->addSubview(std::move(cell)));
        x += metrics.digitW + (i + 1 < text.digits.size() ? metrics.gap : 0);
    }
    placeDegreeRing(x, text.digits, yBase, metrics, bg, glyph);
    m_displayedDigitCount = static_cast<std::int64_t>(m_digitViews.size());
}

void VeskView::placeSignBar(double x, double slotW, double yBase, const TemperatureMetrics& metrics, double fontSize,
    const Color& bg, const Color& glyph)
{
    const FontBackend& fonts = fontBackend();
    const Rect minus = fonts.inkBounds(metrics.font, "-");
    const Rect eight = fonts.inkBounds(metrics.font, "8");
    const double barW = std::max(minus.width(), 0.2 * fontSize);
    const double barH = std::max(minus.height(), 0.04 * fontSize);
    const double centreY = yBase + metrics.cellH * 0.5 - eight.midY() + minus.midY();

    auto bar = std::make_unique<View>(Rect {x + (slotW - barW) * 0.5, centreY - barH * 0.5, barW, barH});
    bar->setLayerBackgroundColor(glyph);
    m_extraContentViews.push_back(m_contentHost->addSubview(std::move(bar)));

    m_signCell = std::make_unique<DigitView>(m_services.fonts, Rect {x, yBase, slotW, metrics.cellH}, fontSize);
    m_signCell->setBgColor(bg);
    m_digitViews.push_back(m_signCell.get());
}

void VeskView::placeDegreeRing(double x, const std::string& digits, double yBase, const TemperatureMetrics& metrics,
    const Color& bg, const Color& glyph)
{
    const FontBackend& fonts = fontBackend();
    const std::string last = digits.empty() ? "0" : digits.substr(digits.size() - 1);
    const double lastInkW = fonts.inkBounds(metrics.font, last).width();
    const double eightInkH = fonts.inkBounds(metrics.font, "8").height();
    const double lastCellX = x - metrics.digitW;
    const double left = lastCellX + metrics.digitW / 2 + lastInkW / 2 + metrics.ringPadding;
    const double bottom = yBase + metrics.cellH / 2 + eightInkH / 2 - metrics.ringFrameSize / 2;

    auto ring = std::make_unique<DegreeView>(Rect {left, bottom, metrics.ringFrameSize, metrics.ringFrameSize}, metrics.ringDiameter);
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
    if (text.cellCount() != m_displayedDigitCount || m_isClockMode || text.negative != laidOutNegative
        || m_digitViews.empty())
        setupDigitViews(text.cellCount());
    if (m_degreeView)
        m_degreeView->setHidden(false);

    std::size_t offset = 0;
    if (text.negative && !m_digitViews.empty()) {
        m_digitViews.front()->setCharacter("-");
        offset = 1;
    }
    for (std::size_t j = 0; j < text.digits.size() && offset + j < m_digitViews.size(); ++j)
        m_digitViews[offset + j]->setCharacter(text.digits.substr(j, 1));
}

void VeskView::showLoadingState()
{
    for (DigitView* cell : m_digitViews)
        cell->setCharacter(" ");
    if (m_degreeView)
        m_degreeView->setHidden(true);
}

}  // namespace vesk
