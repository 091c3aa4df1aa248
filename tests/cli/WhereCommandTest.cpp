/*
 * Runs the where command against the fixture's test server, which plays the IP lookup service, and
 * checks the printed place, the fields asked for and the exit status: 0 for a place, 1 for none, 2
 * for wrong arguments.
 */
#include "cli/WhereCommand.h"

#include "CommandFixture.h"

namespace vesk {
namespace {

class WhereCommandTest : public test::CommandFixture {
protected:
    int where(const std::vector<std::string>& arguments = {}) { return run(runWhereCommand, arguments); }
};

TEST_F(WhereCommandTest, PrintsThePlaceWithItsRegionWhenThereIsOne)
{
    server.answer("/", {200, {}, R"({"latitude":59.913868,"longitude":10.752245,"city":"Oslo","region":"Oslo County"})"});
    EXPECT_EQ(where(), 0);
    EXPECT_EQ(out, "59.9139,10.7522 Oslo, Oslo County\n");
    // Replaces the first answer. It has no region, so neither the region nor its comma may be
    // printed.
    server.answer("/", {200, {}, R"({"latitude":-41.2865,"longitude":174.7762,"city":"Wellington"})"});
    EXPECT_EQ(where(), 0);
    EXPECT_EQ(out, "-41.2865,174.7762 Wellington\n");
    EXPECT_EQ(server.received("/").at(0).target, "/?fields=latitude,longitude,city,region");
}

TEST_F(WhereCommandTest, AnUnusableAnswerIsNotFound)
{
    // The HTTP status is 200 here; only the body, which has no coordinates, tells that the lookup
    // failed.
    server.answer("/", {200, {}, R"({"success":false,"message":"Reserved range"})"});
    EXPECT_EQ(where(), 1);
    EXPECT_EQ(out, "not found\n");
}

TEST_F(WhereCommandTest, ArgumentsAreWrong)
{
    EXPECT_EQ(where({"now"}), 2);
    EXPECT_EQ(err, "usage: vesk where\n");
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace vesk
