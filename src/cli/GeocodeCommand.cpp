/*
 * Looks up one place name on the web and prints where it is. The search answers through a
 * callback, and the main queue is run on this thread until that callback has filled the answer.
 */
#include "cli/GeocodeCommand.h"

#include "platform/runtime/Translation.h"

#include "cli/CoordinateText.h"
#include "cli/MainQueueDrain.h"
#include "platform/runtime/SystemClock.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/places/PlaceSearch.h"

#include <ostream>

namespace vesk {

int runGeocodeCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // A name of several words must be quoted, as only one argument is taken.
    if (arguments.size() != 1 || arguments.front().empty()) {
        err << tr("usage: vesk geocode TEXT") << '\n';
        return 2;
    }
    ManualMainQueue queue(SystemClock::shared());
    PlaceSearch search(CurlHttpClient::shared(), queue);
    std::optional<CitySearchAnswer> answer;
    // The callback writes to a local by reference, which holds because the function waits for it
    // before going on.
    search.geocode(arguments.front(), [&](CitySearchAnswer searched) { answer = std::move(searched); });
    drainMainQueueUntil(queue, [&] { return answer.has_value(); });
    const auto& result = answer->place;
    if (!result) {
        out << "not found\n";
        return 1;
    }
    out << coordinateText(result->latitude, result->longitude) << ' ' << result->displayName << '\n';
    return 0;
}

}  // namespace vesk
