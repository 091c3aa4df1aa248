/*
 * Drives a fetcher that lets several askers wait on one HTTP request and checks who hears which
 * outcome. Each test asks through `shared`, answers the scripted client by hand and runs the main
 * queue, after which the completions have added their name and outcome to `heard`. The order of
 * entries there is part of what is checked. An asker is a `shared_ptr` whose lifetime decides
 * whether its completion still runs.
 */
#include "TemperatureFetcherFixture.h"

#include "saver/weather/SharedTemperatureFetcher.h"

#include <memory>
#include <vector>

namespace vesk {
namespace {

using test::metNoBody;
using test::requestFor;
using Client = test::ManualHttpClient;

class SharedTemperatureFetcherTest : public test::TemperatureFetcherFixture {
protected:
    // A completion that keeps what it was given under `name`.
    SharedTemperatureFetcher::OutcomeCompletion note(const std::string& name)
    {
        return [this, name](Outcome outcome) { heard.emplace_back(name, outcome); };
    }

    void answerWithTemperature(double celsius)
    {
        // `std::to_string` writes six decimals, so -4.5 goes out as -4.500000, which is still a
        // valid JSON number and reads back exactly.
        answerNext(Client::answer(200, metNoBody(R"("air_temperature":)" + std::to_string(celsius))));
        queue.runDue();
    }

    SharedTemperatureFetcher shared {client, queue, clock};
    // The values 1 and 2 play no part; the pointers stand for two askers, and resetting one ends
    // it.
    std::shared_ptr<int> first = std::make_shared<int>(1);
    std::shared_ptr<int> second = std::make_shared<int>(2);
    std::vector<std::pair<std::string, Outcome>> heard;
};

TEST_F(SharedTemperatureFetcherTest, AskersOfTheSameRequestShareOneRequestAndItsOutcome)
{
    const TemperatureRequest oslo = requestFor(59.9139, 10.75, false);
    shared.fetchTemperature(oslo, first, note("first"));
    shared.fetchTemperature(oslo, second, note("second"));
    ASSERT_EQ(client.requests().size(), 1u);
    EXPECT_TRUE(shared.isInFlight(oslo));

    answerWithTemperature(-4.5);
    const std::vector<std::pair<std::string, Outcome>> expected {
        {"first", Outcome::value(-4.5)}, {"second", Outcome::value(-4.5)}};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(shared.isInFlight(oslo));

    // Once landed, the next ask goes out again.
    shared.fetchTemperature(oslo, first, note("first"));
    // The answer just received does not hold this request back, because `oslo` was asked with
    // `allowUnchanged` false.
    EXPECT_EQ(client.requests().size(), 2u);
}

TEST_F(SharedTemperatureFetcherTest, ADifferentPlaceUnitKindOrPermissionIsARequestOfItsOwn)
{
    using enum TemperatureUnit;
    using enum TemperatureKind;
    const struct {
        const char* name;
        TemperatureRequest other;
    } rows[] = {
        {"place", requestFor(48.85, 2.35, false)},
        {"unit", requestFor(59.9139, 10.75, false, Fahrenheit)},
        {"kind", requestFor(59.9139, 10.75, false, Celsius, FeelsLike)},
        // A view without a value cannot use "unchanged".
        {"unchanged allowed", requestFor(59.9139, 10.75, true)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = client.requests().size();
        shared.fetchTemperature(requestFor(59.9139, 10.75, false), first, note("first"));
        shared.fetchTemperature(row.other, second, note("second"));
        EXPECT_EQ(client.requests().size(), before + 2);
        // Both requests must land before the next row, which asks the same base request again and
        // would otherwise join this one. Transport errors book nothing that could hold it back.
        while (client.pendingCount() > 0)
            answerNext(Client::transportError());
        queue.runDue();
    }
}

TEST_F(SharedTemperatureFetcherTest, AnAskerWaitsOnceAndOneThatEndedHearsNothing)
{
    const TemperatureRequest oslo = requestFor(59.9139, 10.75, false);
    shared.fetchTemperature(oslo, first, note("first"));
    shared.fetchTemperature(oslo, first, note("first again"));
    shared.fetchTemperature(oslo, second, note("second"));
    // This works as "ended" only if the fetcher does not keep the asker alive while it waits.
    second.reset();

    answerWithTemperature(3);
    const std::vector<std::pair<std::string, Outcome>> expected {{"first", Outcome::value(3)}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(SharedTemperatureFetcherTest, AnAskerMayAskAgainFromItsCompletion)
{
    const TemperatureRequest oslo = requestFor(59.9139, 10.75, false);
    shared.fetchTemperature(oslo, first, [&](Outcome outcome) {
        heard.emplace_back("first", outcome);
        // The retry is made while the first outcome is still being delivered. It has to start a
        // request of its own, not join the one that is landing, or it would wait for an answer
        // already handed out.
        shared.fetchTemperature(oslo, first, note("retry"));
    });
    answerNext(Client::transportError());
    queue.runDue();

    ASSERT_EQ(client.requests().size(), 2u);
    answerWithTemperature(7);
    const std::vector<std::pair<std::string, Outcome>> expected {{"first", Outcome::failed()}, {"retry", Outcome::value(7)}};
    EXPECT_EQ(heard, expected);
}

// The policy is booked where every process reads it: a fresh answer holds back the next
// request of a view that shows a value.
TEST_F(SharedTemperatureFetcherTest, AnswersAreBookedInTheSharedSettings)
{
    shared.fetchTemperature(requestFor(59.9139, 10.75, false), first, note("first"));
    answerWithTemperature(3);
    EXPECT_TRUE(isFresh(test::osloMetNoURL));

    // This request differs from the first in `allowUnchanged`, but the booking goes by URL, so it
    // still applies.
    shared.fetchTemperature(requestFor(59.9139, 10.75, true), second, note("second"));
    queue.runDue();
    EXPECT_EQ(client.requests().size(), 1u);
    EXPECT_EQ(heard.back(), std::make_pair(std::string("second"), Outcome::unchanged()));
}

}  // namespace
}  // namespace vesk
