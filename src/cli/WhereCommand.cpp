/*
 * Asks the web for the approximate place of this connection and prints it on one line. As the
 * answer comes through a callback, the main queue is run on this thread until it is there.
 */
#include "cli/WhereCommand.h"

#include "platform/runtime/Translation.h"

#include "cli/CoordinateText.h"
#include "cli/MainQueueDrain.h"
#include "platform/runtime/SystemClock.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/places/PlaceSearch.h"

#include <ostream>

namespace vesk {

int runWhereCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty()) {
        err << tr("usage: vesk where") << '\n';
        return 2;
    }
    ManualMainQueue queue(SystemClock::shared());
    PlaceSearch search(CurlHttpClient::shared(), queue);
    // The outer optional tells whether an answer has come, the inner one whether it names a place.
    // With a single one, "not found" would look like no answer and the wait would not end.
    std::optional<std::optional<ApproximatePlace>> answer;
    search.approximatePlace([&](std::optional<ApproximatePlace> place) { answer = std::move(place); });
    drainMainQueueUntil(queue, [&] { return answer.has_value(); });
    const auto& place = *answer;
    if (!place) {
        out << "not found\n";
        return 1;
    }
    out << coordinateText(place->latitude, place->longitude) << ' ' << place->city;
    // The comma belongs to the region, so a place without one ends after the city.
    if (!place->region.empty())
        out << ", " << place->region;
    out << '\n';
    return 0;
}

}  // namespace vesk
