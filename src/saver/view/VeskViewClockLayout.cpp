#include "saver/view/VeskView.h"

#include "saver/look/ClockText.h"
#include "saver/look/FontResolver.h"
#include "saver/settings/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vesk {

namespace {

// The widest of these decides the width of every digit cell of the clock.
constexpr std::array<const char*, 5> clockSampleDigits = {"0", "8", "5", "9", "3"};

double periodFontSize(double fontSize)
{
    return std::max(0.13 * fontSize, 14.0);
}

double periodGap(double fontSize)
{
    return std::max(0.008 * fontSize, 2.0);
}

}  // namespace

VeskView::ClockMetrics VeskView::clockLayout(double fontSize, const std::string& resolvedName,
    std::size_t characterCount, const std::string& periodText) const
{
    const FontBackend& fonts = fontBackend();
    const double s = fontSize;
    ClockMetrics metrics;
    metrics.font = FontResolver::font(m_services.fonts, resolvedName, s);
    double widest = 0;
    for (const char* digit : clockSampleDigits)
        widest = std::max(widest, fonts.advanceSize(metrics.font, digit).width);
    const double colonAdvance = fonts.advanceSize(metrics.font, ":").width;
    const double lineHeight = fonts.advanceSize(metrics.font, "8").height;
    if (!periodText.empty()) {
        const Font periodFont = FontResolver::font(m_services.fonts, resolvedName, periodFontSize(s));
        metrics.periodExtra = periodGap(s) + fonts.advanceSize(periodFont, periodText).width;
    }
    metrics.digitW = widest + 0.08 * s;
    metrics.colonW = colonAdvance + 0.04 * s;
    metrics.gap = 0.01 * s;
    // One colon; every other character is a digit.
    const auto digits = static_cast<double>(characterCount) - 1;
    metrics.totalW = digits * metrics.digitW + metrics.colonW + digits * metrics.gap;
    metrics.cellH = 1.05 * lineHeight;
    return metrics;
}

void VeskView::setupClockViews()
{
    tearDownDisplayViews();
    m_isClockMode = true;
    const std::string resolvedName = resolvedFontName();
    const ClockText text = ClockText::forMoment(m_services.clock.now(), m_defaults.boolPref(key::use24HourClock));

    const double width = bounds().width();
    const double height = bounds().height();
    // Room for the period label on both sides keeps the time itself centred.
    const auto fits = [&](const ClockMetrics& m) { return m.totalW + 2 * m.periodExtra <= width * 0.95; };
    double s = std::max(60.0, height * 0.82);
    ClockMetrics metrics = clockLayout(s, resolvedName, text.time.size(), text.period);
    while (!fits(metrics) && s > 40.0) {
        s *= 0.95;
        metrics = clockLayout(s, resolvedName, text.time.size(), text.period);
    }

    double x = (width - metrics.totalW) * 0.5;
    const double yBase = (height - metrics.cellH) * 0.5 + height * 0.0034;
    const Color bg = backgroundColor();
    const Color glyph = glyphColor();
    for (const char ch : text.time) {
        const double cellW = ch == ':' ? metrics.colonW : metrics.digitW;
        auto cell = std::make_unique<DigitView>(m_services.fonts, Rect {x, yBase, cellW, metrics.cellH}, s);
        cell->setCharacter(std::string(1, ch));
        cell->setBgColor(bg);
        cell->setFontColor(glyph);
        cell->setFontName(resolvedName);
        m_digitViews.push_back(m_contentHost->addSubview(std::move(cell)));
        x += cellW + metrics.gap;
    }
    if (!text.period.empty())
        placeClockPeriodLabel(x, yBase, metrics, s, resolvedName, text.period, glyph);
}

void VeskView::placeClockPeriodLabel(double x, double yBase, const ClockMetrics& metrics, double fontSize,
    const std::string& resolvedName, const std::string& periodText, const Color& glyph)
{
    const FontBackend& fonts = fontBackend();
    const Font periodFont = FontResolver::font(m_services.fonts, resolvedName, periodFontSize(fontSize));
    const Rect eight = fonts.inkBounds(metrics.font, "8");
    const Rect period = fonts.inkBounds(periodFont, periodText);

    auto label = std::make_unique<Label>(fonts, periodText, periodFont);
    label->setTextColor(glyph);
    label->sizeToFit();
    // The lowest ink of the period text level with the bottom of the digits' ink.
    const double left = x - metrics.gap + periodGap(fontSize);
    const double bottom = yBase + metrics.cellH * 0.5 - eight.height() * 0.5 - std::abs(fonts.descender(periodFont)) - period.minY();
    label->setFrameOrigin({left, bottom});
    m_clockPeriodLabel = m_contentHost->addSubview(std::move(label));
}

void VeskView::displayClock()
{
    const bool use24Hour = m_defaults.boolPref(key::use24HourClock);
    const ClockText text = ClockText::forMoment(m_services.clock.now(), use24Hour);
    if (text.time.size() != m_digitViews.size() || !m_isClockMode)
        setupClockViews();
    for (std::size_t i = 0; i < m_digitViews.size() && i < text.time.size(); ++i)
        m_digitViews[i]->setCharacter(text.time.substr(i, 1));
    if (!use24Hour && m_clockPeriodLabel)
        m_clockPeriodLabel->setText(text.period);
}

}  // namespace vesk
