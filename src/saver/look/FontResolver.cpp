/*
 * Turns a stored family name into a font that can draw the display, falling back step by step to
 * the system's bold monospace. A name is kept if it is usable and offered, else replaced through
 * the alias table, else by the default. What is done once per process, the registration of font
 * files and the list of offered families, is kept in ProcessFonts. Registration comes before the
 * lookups in font and in the building of the list, so that the backend knows the bundled files by
 * then.
 */
#include "saver/look/FontResolver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace vesk::FontResolver {

namespace {

// Every character the display can draw.
constexpr std::u16string_view probeText = u"0123456789:-";
constexpr double probeSize = 24.0;

// Candidates only: a family that the system lacks, or that misses a needed glyph, is dropped when
// the list is built. The order here does not reach the user, since the list is sorted.
constexpr std::array<std::string_view, 34> systemFamilies = {
    "SF Mono",
    "American Typewriter",
    "Arial Black",
    "Avenir Next",
    "Baskerville",
    "Bradley Hand",
    "Brush Script MT",
    "Chalkboard SE",
    "Charter",
    "Cochin",
    "Copperplate",
    "Courier New",
    "DIN Alternate",
    "DIN Condensed",
    "Didot",
    "Futura",
    "Georgia",
    "Gill Sans",
    "Helvetica Neue",
    "Herculanum",
    "Impact",
    "Krungthep",
    "Luminari",
    "Marker Felt",
    "Menlo",
    "Optima",
    "PT Mono",
    "Papyrus",
    "Phosphate",
    "Rockwell",
    "SignPainter",
    "Silom",
    "Skia",
    "Snell Roundhand",
};

// Names of older versions and their replacements; matched exactly, case included.
const std::map<std::string, std::string, std::less<>>& legacyAliases()
{
    // An alias is followed once, not chained, and its replacement is checked for usability but not
    // against the offered list. A new replacement should therefore come from bundledFamilies or
    // systemFamilies, as the present ones do.
    static const std::map<std::string, std::string, std::less<>> aliases = {
        {"Nadeem", "Noto Sans"},
        {"Bangla Sangam MN", "Noto Sans"},
        {"PingFang HK", "Noto Sans"},
        {"Hiragino Maru Gothic ProN", "Noto Sans"},
        {"Raanana", "Noto Sans"},
        {"Beirut", "Impact"},
        {"Plantagenet Cherokee", "Georgia"},
        {"Kefa III", "Georgia"},
        {"Chalkboard", "Chalkboard SE"},
        {"Party LET", "Lobster"},
        {"Kurale", "Lora"},
        {"American Captain", "Arial Black"},
        {"Azonix", "Audiowide"},
        {"BigNoodleTitling", "Fira Sans Condensed"},
        {"Bigfat Script", "Lobster"},
        {"Digitalt", "Roboto Mono"},
        {"Discoteca Rounded", "Righteous"},
        {"E-SQUARE", "Audiowide"},
        {"GROBOLD", "Arial Black"},
        {"Gotham", "Roboto"},
        {"Heavitas", "Arial Black"},
        {"Inversionz", "Audiowide"},
        {"MADE Tommy Soft", "Nunito"},
        {"MADE Tommy Soft Outline", "Nunito"},
        {"Matias", "Roboto Mono"},
        {"Momcake", "Righteous"},
        {"Odin Rounded", "Nunito"},
        {"Ossem", "Audiowide"},
        {"Pixel Square", "Roboto Mono"},
        {"Round Pop", "Sniglet"},
        {"Square Chalk", "Audiowide"},
        {"SquareFont", "Audiowide"},
        {"Squarea", "Audiowide"},
        {"Summer Square", "Audiowide"},
        {"The Next Font", "Righteous"},
        {"Waltograph UI", "Great Vibes"},
        {"modern squared2", "Audiowide"},
        {"squareiMM", "Audiowide"},
    };
    return aliases;
}

bool isFontFile(const std::filesystem::path& path)
{
    // Lower-casing lets "Name.TTF" count too. The lambda takes an unsigned char because
    // std::tolower is undefined for negative values other than EOF.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf";
}

// Whether the family exists and can draw every character of the display.
bool isUsable(const FontBackend& backend, const std::string& name)
{
    // The default needs no lookup by name, because font draws it through systemMonospacedBold. It
    // is thus always offered, and the list is never empty.
    if (name == defaultFamily)
        return true;
    const auto probe = backend.font(name, probeSize);
    if (!probe)
        return false;
    // One missing character rules the family out, so a font with all digits but no "-" is not
    // offered.
    return std::all_of(probeText.begin(), probeText.end(), [&](char16_t unit) { return backend.hasGlyph(*probe, unit); });
}

std::vector<std::string> buildAvailableFamilies(ProcessFonts& fonts)
{
    registerBundledFonts(fonts);
    std::vector<std::string> candidates;
    std::set<std::string, std::less<>> seen;
    const auto consider = [&](std::string_view name) {
        // A name is marked as seen before it is probed, so one standing in both tables would be
        // probed and listed once.
        if (!seen.insert(std::string(name)).second)
            return;
        if (isUsable(fonts.backend, std::string(name)))
            candidates.emplace_back(name);
    };
    std::for_each(bundledFamilies.begin(), bundledFamilies.end(), consider);
    std::for_each(systemFamilies.begin(), systemFamilies.end(), consider);
    // Names that compare equal keep their candidate order, bundled before system.
    std::stable_sort(candidates.begin(), candidates.end(),
        [&](const std::string& a, const std::string& b) { return fonts.backend.compareCaseInsensitive(a, b) < 0; });
    return candidates;
}

}  // namespace

void registerBundledFonts(ProcessFonts& fonts)
{
    if (fonts.didRegister)
        return;
    // Set before anything can fail, so a missing folder is not looked for again.
    fonts.didRegister = true;
    if (!fonts.resourceFolder)
        return;
    std::error_code error;
    // With the error code, a folder that cannot be opened ends up in `error` instead of throwing.
    std::filesystem::directory_iterator entries(std::filesystem::path(*fonts.resourceFolder) / "Fonts", error);
    if (error)
        return;
    // The result for a single file is dropped, so one that fails to register does not keep the
    // rest from being tried.
    for (const auto& entry : entries) {
        if (isFontFile(entry.path()))
            static_cast<void>(fonts.backend.registerFontFile(entry.path().string()));
    }
}

const std::vector<std::string>& availableFamilies(ProcessFonts& fonts)
{
    // Concurrent first callers wait here until one of them has built the list. Should building
    // throw, the flag stays unset and the next call tries again.
    std::call_once(fonts.familiesBuilt, [&fonts] { fonts.availableFamilies = buildAvailableFamilies(fonts); });
    return fonts.availableFamilies;
}

std::string resolveName(ProcessFonts& fonts, const std::optional<std::string>& name)
{
    if (!name || name->empty() || *name == defaultFamily)
        return std::string(defaultFamily);
    // Being installed is not enough: a usable "Gotham" is not among the offered families, so it
    // goes on to the aliases and becomes "Roboto". Probing first also puts off building the whole
    // list until a usable name asks for it.
    if (isUsable(fonts.backend, *name)) {
        const auto& offered = availableFamilies(fonts);
        if (std::find(offered.begin(), offered.end(), *name) != offered.end())
            return *name;
    }
    const auto& aliases = legacyAliases();
    if (const auto alias = aliases.find(*name); alias != aliases.end() && isUsable(fonts.backend, alias->second))
        return alias->second;
    return std::string(defaultFamily);
}

Font font(ProcessFonts& fonts, const std::optional<std::string>& name, double size)
{
    registerBundledFonts(fonts);
    const std::string resolved = resolveName(fonts, name);
    if (resolved == defaultFamily)
        return fonts.backend.systemMonospacedBold(size);
    const auto plain = fonts.backend.font(resolved, size);
    // Covers a backend that gives no font at this size although the name passed the probe.
    if (!plain)
        return fonts.backend.systemMonospacedBold(size);
    // A family without a bold member is drawn in its plain font.
    return fonts.backend.boldMember(*plain).value_or(*plain);
}

}  // namespace vesk::FontResolver
