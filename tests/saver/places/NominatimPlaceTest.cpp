/*
 * Checks how place search answers are decoded, with the JSON parsed first and then read in two
 * ways. decodeFirstHit takes a parsed value and is lenient about everything but the first hit's
 * coordinates, while decodeList takes the text and refuses the answer when a name has the wrong
 * type. Coordinates arrive as text and are turned into numbers by coordinate().
 */
#include "saver/places/NominatimPlace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

struct FirstHitRow {
    const char* name;
    const char* answer;
    std::optional<std::string> expectedLat;  // of the hit read; none when the answer gives none
};

TEST(NominatimPlaceTest, TheFirstHitIsReadFromAnArrayOfObjects)
{
    // Later hits may lack coordinates but must still be objects: a trailing 3 spoils the answer
    // although the first hit is complete. Coordinates have to be text, so the number 45.5 is
    // refused where "45.5" is read.
    const FirstHitRow rows[] = {
        {"one hit", R"([{"lat":"45.5","lon":"-122.6","name":"Portland"}])", "45.5"},
        {"a later hit need not decode", R"([{"lat":"45.5","lon":"-122.6"},{"name":"no coordinates"}])", "45.5"},
        {"null members are absent", R"([{"lat":"1","lon":"2","name":null,"display_name":null}])", "1"},
        {"a later element that is no object", R"([{"lat":"45.5","lon":"-122.6"},3])", std::nullopt},
        {"empty array", "[]", std::nullopt},
        {"not an array", R"({"lat":"45.5","lon":"-122.6"})", std::nullopt},
        {"lat as a number", R"([{"lat":45.5,"lon":"-122.6"}])", std::nullopt},
        {"lon missing", R"([{"lat":"45.5"}])", std::nullopt},
        {"lon as a number", R"([{"lat":"45.5","lon":1}])", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = StrictJson::parse(row.answer);
        // Every row is valid JSON, so an empty result below comes from the decoding and not from
        // the parser.
        ASSERT_TRUE(answer);
        const auto hit = NominatimPlace::decodeFirstHit(*answer);
        ASSERT_EQ(hit.has_value(), row.expectedLat.has_value());
        if (hit) {
            EXPECT_EQ(hit->lat, *row.expectedLat);
        }
    }
}

TEST(NominatimPlaceTest, NamesThatAreNoTextCountAsAbsentInTheFirstHitOnly)
{
    const auto answer = StrictJson::parse(R"([{"lat":"59.9","lon":"10.7","name":7,"display_name":["Oslo"]}])");
    ASSERT_TRUE(answer);
    const auto hit = NominatimPlace::decodeFirstHit(*answer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, std::nullopt);
    EXPECT_EQ(hit->displayName, std::nullopt);
    // The same answer, written back to text, fails as a list because of the number and the array
    // in the name members.
    EXPECT_EQ(NominatimPlace::decodeList(answer->dump()), std::nullopt);
}

TEST(NominatimPlaceTest, TheFirstHitKeepsItsNames)
{
    const auto answer = StrictJson::parse(R"([{"lat":"59.9","lon":"10.7","name":"Oslo","display_name":"Oslo, Norway"}])");
    ASSERT_TRUE(answer);
    const auto hit = NominatimPlace::decodeFirstHit(*answer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, "Oslo");
    EXPECT_EQ(hit->displayName, "Oslo, Norway");
    EXPECT_EQ(hit->coordinate(), (Coordinate {59.9, 10.7}));
}

}  // namespace
}  // namespace vesk
