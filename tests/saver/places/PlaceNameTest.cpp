/*
 * Tables for the two ways of naming a found place, both built from its name and its
 * comma-separated display name. They differ in what replaces a missing name and in how an address
 * of two parts is treated.
 */
#include "saver/places/PlaceName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

struct NameRow {
    std::optional<std::string> name;
    std::optional<std::string> displayName;
    std::optional<std::string> expected;
};

TEST(PlaceNameTest, TheShortNameKeepsThePlaceAndItsRegion)
{
    // The display name is split at comma plus space, and the last part but one is the region:
    // "Oregon" out of four parts. With two parts the last one is added, giving "Oslo, Norway". A
    // region equal to the name is left out. "A,B, , C" splits into "A,B", an empty part and "C",
    // hence "A,B, ".
    const NameRow rows[] = {
        {"Portland", "Portland, Multnomah County, Oregon, United States", "Portland, Oregon"},
        {std::nullopt, "Springfield, Sangamon County, Illinois, United States", "Springfield, Illinois"},
        {"Oslo", "Oslo, Norway", "Oslo, Norway"},
        {"Paris", "Paris, Île-de-France, France métropolitaine, France", "Paris, France métropolitaine"},
        {"Monaco", "Monaco, Monaco, Monaco", "Monaco"},
        {"Tokyo", std::nullopt, "Tokyo"},
        {"Tokyo", "", "Tokyo"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", "A, B, C", ", B"},
        {"Berlin", "Mitte, Berlin, 10117, Deutschland", "Berlin, 10117"},
        {std::nullopt, "A,B, , C", "A,B, "},
    };
    for (const auto& row : rows) {
        const NominatimPlace place {"0", "0", row.name, row.displayName};
        EXPECT_EQ(shortPlaceName(place), row.expected) << row.displayName.value_or("(absent)");
    }
}

// The installer's variant, for the typed text "typed".
TEST(PlaceNameTest, TheTypedTextStandsInForAMissingNameAndShortAddressesKeepTheBareName)
{
    // An absent name becomes "typed", not the first part of the address, while an empty name stays
    // empty. Two parts add no region. In "A, typed, C" the region equals the typed text, so it is
    // not repeated.
    const NameRow rows[] = {
        {"Portland", "Portland, Multnomah County, Oregon, United States", "Portland, Oregon"},
        {std::nullopt, "Springfield, Sangamon County, Illinois, United States", "typed, Illinois"},
        {"Oslo", "Oslo, Norway", "Oslo"},
        {std::nullopt, "Oslo, Norway", "typed"},
        {"Monaco", "Monaco, Monaco, Monaco", "Monaco"},
        {std::nullopt, "A, typed, C", "typed"},
        {"Tokyo", std::nullopt, "Tokyo"},
        {"Tokyo", "", "Tokyo"},
        {std::nullopt, std::nullopt, "typed"},
        {"", "A, B, C", ", B"},
        {"Berlin", "Mitte, Berlin, 10117, Deutschland", "Berlin, 10117"},
    };
    for (const auto& row : rows) {
        const NominatimPlace place {"0", "0", row.name, row.displayName};
        EXPECT_EQ(placeNameForTypedText(place, "typed"), row.expected)
            << row.name.value_or("(absent)") << " / " << row.displayName.value_or("(absent)");
    }
}

}  // namespace
}  // namespace vesk
