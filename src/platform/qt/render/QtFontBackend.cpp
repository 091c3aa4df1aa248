#include "platform/qt/render/QtFontBackend.h"

#include "platform/qt/render/YFlip.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>

namespace vesk {

namespace {

// Cached raw fonts are dropped all at once past this many: a layout tries a few dozen sizes.
constexpr std::size_t rawFontCacheLimit = 256;

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont::Weight toQtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Regular: return QFont::Normal;
    case FontWeight::Medium: return QFont::Medium;
    case FontWeight::Bold: return QFont::Bold;
    }
    return QFont::Normal;
}

QString resolvedFamily(const QString& family, QFont::StyleHint hint, QFont::Weight weight)
{
    QFont query(family);
    query.setStyleHint(hint);
    query.setWeight(weight);
    return QFontInfo(query).family();
}

// Registered faces join those fontconfig substitutes from: a desktop's interface font that is not
// installed (e.g. "Noto Sans", of which only the bold face is bundled) would then render every
// control bold. The interface keeps the family it resolved to before the first registration.
void keepInterfaceFamily()
{
    static const bool kept = [] {
        QFont interface = QGuiApplication::font();
        interface.setFamilies({QFontInfo(interface).family()});
        QGuiApplication::setFont(interface);
        return true;
    }();
    static_cast<void>(kept);
}

}  // namespace

QtFontBackend::QtFontBackend()
    : m_monospaceFamily(resolvedFamily(QStringLiteral("monospace"), QFont::Monospace, QFont::Bold))
    , m_systemFamily((keepInterfaceFamily(), QFontInfo(QGuiApplication::font()).family()))
    , m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

bool QtFontBackend::registerFontFile(const std::string& path)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    m_families.reset();
    return id >= 0;
}

const QSet<QString>& QtFontBackend::familySet() const
{
    if (!m_families) {
        const QStringList all = QFontDatabase::families();
        m_families.emplace(all.begin(), all.end());
    }
    return *m_families;
}

std::vector<std::string> QtFontBackend::families() const
{
    std::vector<std::string> result;
    for (const QString& family : QFontDatabase::families())
        result.push_back(family.toStdString());
    return result;
}

std::optional<Font> QtFontBackend::font(const std::string& family, double pixelSize) const
{
    if (!familySet().contains(QString::fromStdString(family)))
        return std::nullopt;
    return Font {family, pixelSize, FontWeight::Regular};
}

std::optional<Font> QtFontBackend::boldMember(const Font& font) const
{
    const QString family = QString::fromStdString(font.family);
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold)
            return Font {font.family, font.pixelSize, FontWeight::Bold};
    }
    return std::nullopt;
}

Font QtFontBackend::systemMonospacedBold(double pixelSize) const
{
    return {m_monospaceFamily.toStdString(), pixelSize, FontWeight::Bold};
}

Font QtFontBackend::systemFont(double pixelSize, FontWeight weight) const
{
    return {m_systemFamily.toStdString(), pixelSize, weight};
}

QRawFont QtFontBackend::rawFont(const Font& font) const
{
    const RawFontKey key {font.family, font.weight, font.pixelSize};
    if (const auto cached = m_rawFonts.find(key); cached != m_rawFonts.end())
        return cached->second;
    QFont query;
    query.setFamilies({QString::fromStdString(font.family)});
    query.setWeight(toQtWeight(font.weight));
    query.setStyleStrategy(QFont::NoFontMerging);
    query.setHintingPreference(QFont::PreferNoHinting);
    query.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize))));
    QRawFont raw = QRawFont::fromFont(query);
    raw.setPixelSize(font.pixelSize);
    if (m_rawFonts.size() >= rawFontCacheLimit)
        m_rawFonts.clear();
    m_rawFonts.emplace(key, raw);
    return raw;
}

QPainterPath QtFontBackend::textPath(const Font& font, std::string_view text) const
{
    const QRawFont raw = rawFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(toQString(text));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QPainterPath path;
    // TrueType and CFF contours may overlap (a stem through a bowl); the faces are drawn to be
    // filled by the non-zero rule, under which such an overlap stays ink.
    path.setFillRule(Qt::WindingFill);
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(raw.pathForGlyph(glyphs[i]).translated(pen));
        if (i < advances.size())
            pen += advances[i];
    }
    return path;
}

Rect QtFontBackend::inkBounds(const Font& font, std::string_view text) const
{
    const QPainterPath path = textPath(font, text);
    if (path.isEmpty())
        return {};
    // About the baseline, where y is 0 either way.
    return YFlip(0).toView(path.boundingRect());
}

Size QtFontBackend::advanceSize(const Font& font, std::string_view text) const
{
    const QRawFont raw = rawFont(font);
    double width = 0;
    for (const QPointF& advance :
        raw.advancesForGlyphIndexes(raw.glyphIndexesForString(toQString(text)), QRawFont::KernedAdvances))
        width += advance.x();
    return {width, raw.ascent() + raw.descent() + raw.leading()};
}

double QtFontBackend::descender(const Font& font) const
{
    return -rawFont(font).descent();
}

double QtFontBackend::capHeight(const Font& font) const
{
    // Some faces state a cap height far from their letters' (Courgette: 301 of 2048 units for an
    // "H" 1555 high); below half of the measured "H" the measurement is the better answer.
    const double stated = rawFont(font).capHeight();
    const double measured = inkBounds(font, "H").maxY();
    return stated < 0.5 * measured ? measured : stated;
}

bool QtFontBackend::hasGlyph(const Font& font, char16_t unit) const
{
    return rawFont(font).supportsCharacter(QChar(unit));
}

int QtFontBackend::compareCaseInsensitive(std::string_view a, std::string_view b) const
{
    return m_collator.compare(toQString(a), toQString(b));
}

}  // namespace vesk
