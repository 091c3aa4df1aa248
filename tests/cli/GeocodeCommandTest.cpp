/*
 * Runs the geocode command against the fixture's test server and checks its exit status, its
 * printed text and the request it sends. A test that needs a search result sets the server's
 * answer before it calls geocode(), then reads out, err or the recorded requests.
 */
#include "cli/GeocodeCommand.h"

#include "CommandFixture.h"

namespace vesk {
namespace {

class GeocodeCommandTest : public test::CommandFixture {
protected:
    int geocode(const std::vector<std::string>& arguments) { return run(runGeocodeCommand, arguments); }
};

TEST_F(GeocodeCommandTest, PrintsTheCoordinatesWithFourDecimalsAndTheShortName)
{
    server.answer("/search",
        {200, {},
            R"([{"lat":"-23.5506507","lon":"-46.6333824","name":"São Paulo",)"
            R"("display_name":"São Paulo, Região Imediata de São Paulo, São Paulo, Região Sudeste, Brasil"}])"});
    EXPECT_EQ(geocode({"São Paulo"}), 0);
    // Both coordinates arrive as JSON strings and are rounded: -23.5506507 becomes -23.5507. Of
    // the five parts of display_name, the label keeps only the first and the fourth.
    EXPECT_EQ(out, "-23.5507,-46.6334 São Paulo, Região Sudeste\n");
    EXPECT_EQ(server.received("/search").at(0).target, "/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");
}

TEST_F(GeocodeCommandTest, NoHitIsNotFound)
{
    server.answer("/search", {200, {}, "[]"});
    EXPECT_EQ(geocode({"Atlantis"}), 1);
    EXPECT_EQ(out, "not found\n");
}

TEST_F(GeocodeCommandTest, WrongArgumentsPrintUsage)
{
    // An empty TEXT is as wrong as none, and a place of two words must be quoted into one
    // argument.
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {}, {""}, {"New", "York"}}) {
        EXPECT_EQ(geocode(arguments), 2) << testing::PrintToString(arguments);
        EXPECT_EQ(err, "usage: vesk geocode TEXT\n");
    }
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace vesk
