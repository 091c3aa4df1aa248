#pragma once

#include "platform/view/Font.h"
#include "saver/look/ProcessFonts.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::FontResolver {

// Always usable: stands for the system's monospaced font in bold.
inline constexpr std::string_view defaultFamily = "SF Mono";

// The families whose font files come with the saver, in menu-candidate order.
inline constexpr std::array<std::string_view, 30> bundledFamilies = {
    "Audiowide",
    "Courgette",
    "Didact Gothic",
    "Fahkwang",
    "Fira Sans Condensed",
    "Great Vibes",
    "Inconsolata",
    "Indie Flower",
    "K2D",
    "Kaushan Script",
    "Limelight",
    "Lobster",
    "Lora",
    "Metal Mania",
    "Mystery Quest",
    "Noto Sans",
    "Nunito",
    "Pirata One",
    "Poiret One",
    "Quicksand",
    "Ribeye Marrow",
    "Righteous",
    "Roboto",
    "Roboto Mono",
    "Sacramento",
    "Sancreek",
    "Shojumaru",
    "Sniglet",
    "Vesper Libre",
    "ZCOOL XiaoWei",
};

// Registers every .ttf and .otf file of the resource folder's "Fonts" once per process; a
// second call does nothing, also when the first found no folder.
void registerBundledFonts(ProcessFonts& fonts);

// The families offered to the user, sorted; built once per process.
[[nodiscard]] const std::vector<std::string>& availableFamilies(ProcessFonts& fonts);

// The family that is really used for a stored name; never fails.
[[nodiscard]] std::string resolveName(ProcessFonts& fonts, const std::optional<std::string>& name);

// The font to draw with: the bold member of the resolved family, or the bold system monospace.
[[nodiscard]] Font font(ProcessFonts& fonts, const std::optional<std::string>& name, double size);

}  // namespace vesk::FontResolver
