/*
 * Settles the place whose weather is shown and stores it in the settings. A place that is already
 * configured ends the work at once; otherwise a guess from the internet connection is offered, and
 * a refusal or a failed guess leads to the loop that asks for a city. Typed text is tried as
 * coordinates first and goes to the geocoder only when it is none. Both lookups use fetchJSON(),
 * which blocks the calling thread until an answer or the time limit.
 */
#include "installer/LocationSetup.h"

#include "platform/values/Coordinate.h"
#include "platform/values/DecimalNumber.h"
#include "platform/http/ServiceEndpoints.h"
#include "platform/http/Url.h"
#include "platform/runtime/Translation.h"
#include "saver/places/IpLocationAnswer.h"
#include "saver/places/NominatimPlace.h"
#include "saver/places/PlaceName.h"
#include "saver/settings/SettingsKeys.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <semaphore>

namespace vesk {

namespace {

constexpr double requestTimeout = 8;  // seconds
constexpr double answerGrace = 2;     // seconds waited beyond a request's time-out

std::string trimmed(const std::string& text, const char* characters)
{
    const auto first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return {};
    // A character to keep exists, so the second search finds one too. For " Oslo " first is 1 and
    // the last is 4, which gives a length of 4.
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Gives one part more than there are separators, so an empty text yields one empty part. The
// separator must not be empty, or start would stop advancing and the loop would not end.
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + separator.size();
    }
}

std::optional<GeocodeResult> typedCoordinates(const std::string& text)
{
    std::vector<std::string> pieces;
    for (const auto& piece : split(text, ",")) {
        // Empty pieces are dropped before the count, so "59.9,, 10.7" still gives two. A piece of
        // blanks is kept, as an empty string.
        if (!piece.empty())
            pieces.push_back(trimmed(piece, " \t"));
    }
    // "59,9,10,7" has four pieces and is left to the geocoder. "Portland, Maine" passes this count
    // and is turned away below, as its pieces are no numbers.
    if (pieces.size() != 2)
        return std::nullopt;
    const auto latitude = parseDecimalNumber(pieces[0]);
    const auto longitude = parseDecimalNumber(pieces[1]);
    if (!latitude || !longitude || !isValidCoordinate(*latitude, *longitude))
        return std::nullopt;
    return GeocodeResult {*latitude, *longitude, text};
}

Alert offerAlert(const ApproximatePlace& place, const std::string& label)
{
    return {
        .message = trFormat("Show weather for {city}?", {{"city", place.city}}),
        .informativeText = trFormat("Your internet connection looks like it's near {place}. vesk will use that for the "
                                    "temperature — you can change it anytime in vesk's settings.",
            {{"place", label}}),
        .buttons = {trFormat("Use {city}", {{"city", place.city}}), tr("Pick a different city")},
        .textField = std::nullopt,
    };
}

Alert cityAlert(const std::string& prefill)
{
    return {
        .message = tr("Which city's weather should vesk show?"),
        .informativeText = tr("Type a city — “Portland, Maine” or “Oslo”. You can change it later in vesk's settings."),
        .buttons = {tr("Use this city"), tr("Skip")},
        .textField = Alert::TextField {.width = 260, .height = 24, .placeholder = tr("City name"), .text = prefill},
    };
}

Alert notFoundAlert(const std::string& typed)
{
    return {
        .message = trFormat("Couldn't find “{city}”", {{"city", typed}}),
        .informativeText = tr("Try a nearby larger city, or add the state or country."),
        .buttons = {tr("Try again"), tr("Skip")},
        .textField = std::nullopt,
    };
}

}  // namespace

std::optional<std::string> LocationSetup::runLocationSetup()
{
    if (hasLocationConfigured()) {
        // Nothing is looked up or asked once a location is configured. A missing or empty name
        // gives an empty result.
        auto name = storedPlaceName();
        if (name && !name->empty())
            return name;
        return std::nullopt;
    }
    const auto place = approximatePlace();
    if (!place)
        return askForCity("") ? storedPlaceName() : std::nullopt;
    const std::string label = place->region.empty() ? place->city : place->city + ", " + place->region;
    if (m_alerts.runModal(offerAlert(*place, label)).button == 0) {
        if (!storeLocation(place->latitude, place->longitude, label))
            return std::nullopt;
        return label;
    }
    // The refused guess fills the text field, so the user can correct it instead of starting from
    // nothing.
    return askForCity(place->city) ? storedPlaceName() : std::nullopt;
}

bool LocationSetup::hasLocationConfigured() const
{
    return m_prefs.hasObject(key::manualLatitude) || m_prefs.boolForKey(key::useIpLocationFallback);
}

bool LocationSetup::storeLocation(double latitude, double longitude, const std::string& name)
{
    std::vector<SettingsWrite> writes;
    writes.push_back(m_prefs.setDouble(key::manualLatitude, latitude));
    writes.push_back(m_prefs.setDouble(key::manualLongitude, longitude));
    writes.push_back(m_prefs.setString(key::manualLocationName, name));
    writes.push_back(m_prefs.setBool(key::locationSetupAsked, true));
    // The cached weather was fetched for the earlier place, so it goes when the coordinates
    // change. These removals count in the result like the other writes.
    for (const char* cacheKey : weatherCacheKeys)
        writes.push_back(m_prefs.remove(cacheKey));
    m_prefs.synchronize();
    return std::all_of(writes.begin(), writes.end(), [](const SettingsWrite& write) { return write.isStored(); });
}

std::optional<StrictJson::Json> LocationSetup::fetchJSON(const std::string& url, double timeout)
{
    // Shared with the completion, which may still arrive after the wait gave up.
    struct Exchange {
        std::binary_semaphore answered {0};
        std::optional<StrictJson::Json> value;
    };
    const auto exchange = std::make_shared<Exchange>();
    HttpRequest request {
        .url = url,
        .headers = {{"User-Agent", installerUserAgent()}},
        .timeoutSeconds = timeout,
        .cachePolicy = HttpRequest::CachePolicy::UseProtocolCachePolicy,
    };
    m_http.send(std::move(request), [exchange](HttpResult result) {
        // A result without a body releases the semaphore as well, so a failed request ends the
        // wait early. The value has to be set before the release, because the waiting thread reads
        // it right after.
        if (result.body)
            exchange->value = StrictJson::parse(*result.body);
        exchange->answered.release();
    });
    // With a time-out of 8 seconds the wait lasts at most 10, which lets the request's own
    // time-out report first. After giving up, the value is not read, since the completion could be
    // writing it. A completion that comes after send() has returned must run on another thread, as
    // this one is blocked.
    if (!exchange->answered.try_acquire_for(std::chrono::duration<double>(timeout + answerGrace)))
        return std::nullopt;
    return exchange->value;
}

std::optional<ApproximatePlace> LocationSetup::approximatePlace()
{
    const auto answer = fetchJSON(ServiceEndpoints::ipLocation() + "/?fields=latitude,longitude,city,region", requestTimeout);
    return answer ? IpLocationAnswer::readPlaceFromJson(*answer) : std::nullopt;
}

std::optional<GeocodeResult> LocationSetup::geocode(const std::string& text)
{
    if (auto coordinates = typedCoordinates(text))
        return coordinates;
    // One hit is enough, as only the first is decoded.
    const auto url
        = Url::withQuery(ServiceEndpoints::nominatim() + "/search", {{"q", text}, {"format", "jsonv2"}, {"limit", "1"}});
    if (!url)
        return std::nullopt;
    const auto answer = fetchJSON(url->text(), requestTimeout);
    const auto hit = answer ? NominatimPlace::decodeFirstHit(*answer) : std::nullopt;
    const auto place = hit ? hit->coordinate() : std::nullopt;
    // A failed request, an answer without a hit and a hit without a coordinate all end here, so
    // askForCity() shows the same alert for each.
    if (!place)
        return std::nullopt;
    return GeocodeResult {place->latitude, place->longitude, placeNameForTypedText(*hit, text)};
}

bool LocationSetup::askForCity(const std::string& prefill)
{
    std::string current = prefill;
    while (true) {
        const auto answer = m_alerts.runModal(cityAlert(current));
        if (answer.button != 0)
            return false;
        const std::string typed = trimmed(answer.text, " \t\n\r\v\f");
        if (typed.empty())
            return false;
        // A place that was found ends the loop whether or not it could be stored; false then means
        // that a write failed.
        if (const auto place = geocode(typed))
            return storeLocation(place->latitude, place->longitude, place->displayName);
        if (m_alerts.runModal(notFoundAlert(typed)).button != 0)
            return false;
        // The next round starts with the trimmed text, ready to be corrected.
        current = typed;
    }
}

std::string LocationSetup::installerUserAgent()
{
    return "vesk-screensaver installer (" + ServiceEndpoints::contactURL() + "; " + ServiceEndpoints::supportEmail() + ")";
}

std::optional<std::string> LocationSetup::storedPlaceName() const
{
    return m_prefs.stringForKey(key::manualLocationName);
}

}  // namespace vesk
