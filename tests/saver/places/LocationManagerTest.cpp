/*
 * Drives a LocationManager by hand through a fake location service, a scripted HTTP client and a
 * manual main queue, and watches its delegate. Fixes and errors are pushed in through the
 * service's delegate, which is the manager itself. IP lookups take two steps: the client gets an
 * answer, then the queue runs and the manager acts on it. The tests settle when the manager asks
 * for permission, when it falls back to the IP lookup, and what it stores, reports or drops.
 */
#include "saver/places/LocationManager.h"

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "support/FakeLocationService.h"
#include "support/ManualHttpClient.h"
#include "support/RecordingLocationDelegate.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk {
namespace {

using Authorization = LocationService::Authorization;
using Client = test::ManualHttpClient;

using RecordingDelegate = test::RecordingLocationDelegate;

class LocationManagerTest : public testing::Test {
protected:
    // The body runs once all members exist, so the delegate, though declared last, is ready here.
    LocationManagerTest() { manager->setDelegate(delegate); }

    // Answers the one lookup in flight and runs the queue, without which the manager would not yet
    // have acted on the answer. A failed ASSERT leaves this helper but not the test that called
    // it.
    void answerIpLookup(HttpResult answer)
    {
        ASSERT_EQ(client.pendingCount(), 1u);
        client.answerNext(std::move(answer));
        queue.runDue();
    }

    [[nodiscard]] bool nothingReported() const { return delegate->updates == 0 && delegate->failures.empty(); }

    test::ScopedEnvironment ipLocation {"VESK_IP_LOCATION_URL", "https://ip.test"};
    ManualClock clock;
    ManualMainQueue queue {clock};
    Client client;
    std::unique_ptr<test::FakeLocationService> ownedService = std::make_unique<test::FakeLocationService>();
    // Taken before the pointer is moved into the manager. The move hands over the same object, so
    // the reference holds for as long as the manager lives and must not be used after
    // manager.reset().
    test::FakeLocationService& service = *ownedService;
    // Optional so that a test can end the manager while a lookup is still under way.
    std::optional<LocationManager> manager {std::in_place, std::move(ownedService), client, queue};
    // The test holds the owning pointer; resetting it shows what the manager does once its
    // delegate is gone.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(LocationManagerTest, ConstructionAsksForKilometreAccuracyAndStartsNothing)
{
    // The manager registers itself with the service, which is how later tests reach its callbacks
    // through service.delegate().
    EXPECT_EQ(&service.delegate(), &*manager);
    EXPECT_EQ(service.desiredAccuracy, 1000);
    EXPECT_EQ(service.starts, 0);
    EXPECT_EQ(service.authorizationRequests, 0);
    EXPECT_FALSE(manager->latitude());
    EXPECT_FALSE(manager->useIpFallback());
}

TEST_F(LocationManagerTest, StartingFollowsTheAuthorisation)
{
    struct Row {
        Authorization authorization;
        int authorizationRequests;
        int starts;
        std::size_t ipRequests;
    };
    // With the permission still undecided the manager asks, starts updates and sends the IP lookup
    // at once, without waiting for the user's choice. Restricted and Denied go straight to the
    // lookup; the two granted states start updates and send nothing.
    const Row rows[] = {
        {Authorization::NotDetermined, 1, 1, 1},
        {Authorization::Restricted, 0, 0, 1},
        {Authorization::Denied, 0, 0, 1},
        {Authorization::AuthorizedAlways, 0, 1, 0},
        {Authorization::AuthorizedWhenInUse, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.authorization));
        // A client and a service of its own for every row, so the counts start at zero.
        test::ManualHttpClient rowClient;
        auto rowService = std::make_unique<test::FakeLocationService>();
        auto& fake = *rowService;
        // Set before startLocating(), which picks its path from this state.
        fake.authorization = row.authorization;
        LocationManager rowManager(std::move(rowService), rowClient, queue);
        rowManager.setUseIpFallback(true);
        rowManager.startLocating();
        EXPECT_EQ(fake.authorizationRequests, row.authorizationRequests);
        EXPECT_EQ(fake.starts, row.starts);
        EXPECT_EQ(rowClient.requests().size(), row.ipRequests);
    }
}

TEST_F(LocationManagerTest, AnAuthorisationChangeStartsOrStopsUpdates)
{
    manager->setUseIpFallback(true);
    service.authorization = Authorization::NotDetermined;
    service.delegate().locationManagerDidChangeAuthorization();
    // Neither count can be negative, so a sum of 0 means no start and no stop. A change that
    // leaves the choice open does nothing, not even with the fallback on.
    EXPECT_EQ(service.starts + service.stops, 0);
    EXPECT_EQ(client.requests().size(), 0u);

    service.authorization = Authorization::AuthorizedWhenInUse;
    service.delegate().locationManagerDidChangeAuthorization();
    EXPECT_EQ(service.starts, 1);

    // No position is known yet, so a refusal both stops the updates and sends the lookup.
    service.authorization = Authorization::Denied;
    service.delegate().locationManagerDidChangeAuthorization();
    EXPECT_EQ(service.stops, 1);
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(LocationManagerTest, TheLastFixIsStoredReportedAndEndsTheUpdates)
{
    // An empty batch is no fix: it neither ends the updates nor reports anything.
    service.delegate().locationManagerDidUpdateLocations({});
    EXPECT_EQ(service.stops, 0);
    // The last entry of a batch counts, so {1, 2} is passed over and never reported.
    service.delegate().locationManagerDidUpdateLocations({{1, 2}, {59.9139, 10.7522}});
    EXPECT_EQ(service.stops, 1);
    EXPECT_EQ(manager->latitude(), 59.9139);
    EXPECT_EQ(manager->longitude(), 10.7522);
    EXPECT_EQ(delegate->updates, 1);
    // The limits themselves are valid. A batch that comes after the stop still replaces the
    // position and is reported again.
    service.delegate().locationManagerDidUpdateLocations({{-90, 180}});
    EXPECT_EQ(manager->latitude(), -90);
    EXPECT_EQ(delegate->updates, 2);
}

TEST_F(LocationManagerTest, AFixOutOfRangeIsIgnoredButStillEndsTheUpdates)
{
    // NaN compares false with everything, so a test for "below -90 or above 90" alone would let it
    // through; the last two rows guard against that.
    const Coordinate invalid[] = {{91, 0}, {0, 180.5}, {-90.01, 0}, {std::nan(""), 0}, {0, std::nan("")}};
    for (const auto& fix : invalid)
        service.delegate().locationManagerDidUpdateLocations({fix});
    // One stop for every bad fix, five in all: the updates end even though nothing usable came.
    EXPECT_EQ(service.stops, static_cast<int>(std::size(invalid)));
    EXPECT_FALSE(manager->latitude());
    EXPECT_TRUE(nothingReported());
}

TEST_F(LocationManagerTest, DeniedWithoutTheFallbackReportsNothing)
{
    service.authorization = Authorization::Denied;
    // Denied rules out the service and the fallback is off by default, so neither this call nor
    // the authorisation change after it has anywhere to turn. That is not reported as a failure.
    manager->startLocating();
    service.delegate().locationManagerDidChangeAuthorization();
    queue.runDue();
    EXPECT_TRUE(nothingReported());
    EXPECT_TRUE(client.requests().empty());
}

TEST_F(LocationManagerTest, AServiceErrorIsReportedOnlyWithoutTheFallback)
{
    const LocationError error {"qt.positioning", 3, "the source closed"};
    service.delegate().locationManagerDidFailWithError(error);
    EXPECT_EQ(service.stops, 1);
    // The service's error reaches the delegate unchanged, with its domain, code and text.
    EXPECT_EQ(delegate->failures, (std::vector {error}));

    manager->setUseIpFallback(true);
    // The same error now leads to a lookup in place of a report, so the failure count stays at 1
    // from the first half.
    service.delegate().locationManagerDidFailWithError(error);
    EXPECT_EQ(delegate->failures.size(), 1u);
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(LocationManagerTest, WithAPositionKnownAServiceErrorLeadsNowhere)
{
    manager->setUseIpFallback(true);
    service.delegate().locationManagerDidUpdateLocations({{48.2, 16.37}});
    // The position from the line above settles the matter: the error is not reported, no lookup is
    // sent, and the direct call that follows sends none either.
    service.delegate().locationManagerDidFailWithError({"qt.positioning", 1, "access"});
    manager->fallBackToIpLocationIfEnabled();
    EXPECT_TRUE(client.requests().empty());
    EXPECT_TRUE(delegate->failures.empty());
    EXPECT_EQ(manager->latitude(), 48.2);
}

TEST_F(LocationManagerTest, TheIpLookupIsAPlainRequestSentOnceAtATime)
{
    manager->setUseIpFallback(true);
    manager->fallBackToIpLocationIfEnabled();
    // Ignored because the first lookup is still in flight.
    manager->fallBackToIpLocationIfEnabled();
    ASSERT_EQ(client.requests().size(), 1u);
    const HttpRequest sent = client.requests().front();
    EXPECT_EQ(sent.url, "https://ip.test/?fields=latitude,longitude");
    // No header at all is set for this lookup, unlike the place search, which sends a User-Agent.
    EXPECT_TRUE(sent.headers.empty());
    EXPECT_EQ(sent.timeoutSeconds, 60);
    EXPECT_EQ(sent.cachePolicy, HttpRequest::CachePolicy::UseProtocolCachePolicy);
    EXPECT_TRUE(manager->ipLookupInFlight());

    answerIpLookup(Client::answer(200, R"({"latitude":52.52,"longitude":13.405,"ip":"x"})"));
    EXPECT_FALSE(manager->ipLookupInFlight());
    EXPECT_EQ(manager->latitude(), 52.52);
    EXPECT_EQ(manager->longitude(), 13.405);
    EXPECT_EQ(delegate->updates, 1);
    // A position is known by now, so the count stays at 1 although no lookup is in flight any
    // more.
    manager->fallBackToIpLocationIfEnabled();
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(LocationManagerTest, AnIpLookupIsTriedAgainAfterItFailed)
{
    manager->setUseIpFallback(true);
    manager->fallBackToIpLocationIfEnabled();
    answerIpLookup(Client::transportError());
    // The failure has to clear the in-flight mark, or this second call would be swallowed.
    manager->fallBackToIpLocationIfEnabled();
    EXPECT_EQ(client.requests().size(), 2u);
}

TEST_F(LocationManagerTest, EachUnusableIpAnswerReportsTheLookupFailure)
{
    struct Row {
        const char* name;
        HttpResult answer;
    };
    // Whatever goes wrong, from the transport to a longitude just past 180, ends in one and the
    // same error. A coordinate given as text is refused, not converted.
    const Row rows[] = {
        {"transport error", Client::transportError()},
        {"no body", Client::answerWithoutBody(200)},
        {"not JSON", Client::answer(200, "<html>")},
        {"not an object", Client::answer(200, "[52.5, 13.4]")},
        {"empty object", Client::answer(200, "{}")},
        {"latitude as text", Client::answer(200, R"({"latitude":"52.52","longitude":13.405})")},
        {"longitude missing", Client::answer(200, R"({"latitude":52.52})")},
        {"longitude 180.5", Client::answer(200, R"({"latitude":0,"longitude":180.5})")},
    };
    manager->setUseIpFallback(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for every row so that the comparison below sees this row's failure alone.
        delegate->failures.clear();
        manager->fallBackToIpLocationIfEnabled();
        answerIpLookup(row.answer);
        EXPECT_EQ(delegate->failures, (std::vector {LocationError {"app.vesk.location", 1, "IP location lookup failed"}}));
        EXPECT_FALSE(manager->latitude());
    }
    // After eight failures the manager still accepts a good answer. Longitude 180 is allowed, and
    // the single update shows that no failed row reported a position.
    manager->fallBackToIpLocationIfEnabled();
    answerIpLookup(Client::answer(200, R"({"latitude":-12.5,"longitude":180})"));
    EXPECT_EQ(manager->longitude(), 180);
    EXPECT_EQ(delegate->updates, 1);
}

TEST_F(LocationManagerTest, AnIpEndpointThatIsNoUrlSendsNothingAndStaysIdle)
{
    // The manager was built while the address was still valid, so this test also shows that the
    // address is read for each lookup and not kept from construction.
    const test::ScopedEnvironment broken("VESK_IP_LOCATION_URL", "ip service");
    manager->setUseIpFallback(true);
    manager->fallBackToIpLocationIfEnabled();
    EXPECT_TRUE(client.requests().empty());
    // Were the mark left set, no later lookup could be sent.
    EXPECT_FALSE(manager->ipLookupInFlight());
}

TEST_F(LocationManagerTest, AnIpAnswerForAManagerThatEndedIsDropped)
{
    manager->setUseIpFallback(true);
    manager->fallBackToIpLocationIfEnabled();
    // The request stays pending in the client, so its answer arrives for a manager that no longer
    // exists and must reach neither it nor the delegate.
    manager.reset();
    client.answerNext(Client::answer(200, R"({"latitude":1,"longitude":2})"));
    queue.runDue();
    EXPECT_TRUE(nothingReported());

    LocationManager second(std::make_unique<test::FakeLocationService>(), client, queue);
    second.setDelegate(delegate);
    second.setUseIpFallback(true);
    second.fallBackToIpLocationIfEnabled();
    client.answerNext(Client::answer(200, R"({"latitude":1,"longitude":2})"));
    // The answer waits as one task on the main queue instead of being handled inside the client's
    // callback. This second manager then goes out of scope with its task not yet run.
    EXPECT_EQ(queue.pendingCount(), 1u);
}

TEST_F(LocationManagerTest, ReportsGoNowhereOnceTheDelegateIsGone)
{
    manager->setUseIpFallback(true);
    manager->fallBackToIpLocationIfEnabled();
    // Gives up the last owning pointer. The manager must not keep the delegate alive, and
    // nothingReported() cannot be called from here on.
    delegate.reset();
    answerIpLookup(Client::answer(200, R"({"latitude":1,"longitude":2})"));
    // The position is stored even when there is nobody to tell.
    EXPECT_EQ(manager->latitude(), 1);
    service.delegate().locationManagerDidFailWithError({"d", 1, "e"});
}

}  // namespace
}  // namespace vesk
