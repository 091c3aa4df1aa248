/*
 * Fetches one temperature and prints the outcome as a short word or value. The arguments become a
 * request, the fetcher delivers its outcome through a callback, and the main queue is run on this
 * thread until it has come. The exit status follows from the same outcome that is printed.
 */
#include "cli/TemperatureCommand.h"

#include "platform/runtime/Translation.h"

#include "cli/CoordinateArgument.h"
#include "cli/MainQueueDrain.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/runtime/SystemClock.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/weather/TemperatureFetcher.h"

#include <cstdio>
#include <ostream>

namespace vesk {

namespace {

// Only marked for translation here, as a constant cannot be translated before the program runs; tr
// does that when it is printed.
constexpr const char* usage = translatable("usage: vesk temperature LAT,LON [--fahrenheit] [--feels-like] [--allow-unchanged]");

// Options may stand before or after the place, which must be given exactly once. A word that is no
// known option is tried as the place, so a misspelt option fails there, and so does a second
// place.
std::optional<TemperatureRequest> parse(const std::vector<std::string>& arguments)
{
    TemperatureRequest request;
    std::optional<Coordinate> place;
    for (const auto& argument : arguments) {
        if (argument == "--fahrenheit")
            request.unit = TemperatureUnit::Fahrenheit;
        else if (argument == "--feels-like")
            request.kind = TemperatureKind::FeelsLike;
        else if (argument == "--allow-unchanged")
            request.allowUnchanged = true;
        else if (place || !(place = parseCoordinateArgument(argument)))
            return std::nullopt;
    }
    if (!place)
        return std::nullopt;
    request.place = *place;
    return request;
}

void print(const Outcome& outcome, std::ostream& out)
{
    switch (outcome.kind()) {
    case Outcome::Kind::Value: {
        char text[64];
        // The temperature is read only for this kind of outcome. 21.5 prints as "value 21.500".
        std::snprintf(text, sizeof text, "value %.3f", *outcome.temperature());
        out << text << '\n';
        return;
    }
    case Outcome::Kind::Unchanged: out << "unchanged\n"; return;
    case Outcome::Kind::Failed: out << "failed\n"; return;
    }
}

}  // namespace

int runTemperatureCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const auto request = parse(arguments);
    if (!request) {
        err << tr(usage) << '\n';
        return 2;
    }
    ManualMainQueue queue(SystemClock::shared());
    // Declared before the fetcher, which is handed a reference to it, and so destroyed after it.
    const auto policyStore = openSettingsSuite(SettingsDomain::suiteName, commandBusyTimeout);
    TemperatureFetcher fetcher(CurlHttpClient::shared(), queue, *policyStore, SystemClock::shared());
    std::optional<Outcome> outcome;
    fetcher.fetchTemperature(*request, [&](Outcome delivered) { outcome = delivered; });
    drainMainQueueUntil(queue, [&] { return outcome.has_value(); });
    print(*outcome, out);
    // "unchanged" is a good answer and gives 0 like a value.
    return outcome->kind() == Outcome::Kind::Failed ? 1 : 0;
}

}  // namespace vesk
