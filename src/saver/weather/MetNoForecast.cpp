/*
 * Decodes a JSON forecast body into a list of readings, one for each entry of
 * properties.timeseries and in the same order. Decoding is all or nothing: one entry that
 * decodeSeries rejects discards the whole forecast.
 */
#include "saver/weather/MetNoForecast.h"

#include "platform/values/StrictJson.h"

namespace vesk {

namespace {

std::optional<MetNoForecast::Details> decodeSeries(const StrictJson::Json& series)
{
    const auto* data = StrictJson::requiredObject(series, "data");
    // Each lookup runs only if the one before it succeeded, so a missing level ends as null
    // details.
    const auto* instant = data ? StrictJson::requiredObject(*data, "instant") : nullptr;
    const auto* details = instant ? StrictJson::requiredObject(*instant, "details") : nullptr;
    if (!details)
        return std::nullopt;
    MetNoForecast::Details result;
    if (!StrictJson::optionalNumber(*details, "air_temperature", result.airTemperature)
        || !StrictJson::optionalNumber(*details, "relative_humidity", result.relativeHumidity)
        || !StrictJson::optionalNumber(*details, "wind_speed", result.windSpeed))
        return std::nullopt;
    return result;
}

}  // namespace

std::optional<MetNoForecast> MetNoForecast::decode(std::string_view body)
{
    const auto root = StrictJson::parse(body);
    const auto* properties = root ? StrictJson::requiredObject(*root, "properties") : nullptr;
    const auto* timeseries = properties ? StrictJson::requiredArray(*properties, "timeseries") : nullptr;
    if (!timeseries)
        return std::nullopt;
    MetNoForecast forecast;
    // An empty array passes and gives a forecast without entries, so a caller has to check before
    // taking the first hour.
    for (const auto& series : *timeseries) {
        auto details = decodeSeries(series);
        if (!details)
            return std::nullopt;
        forecast.timeseries.push_back(*details);
    }
    return forecast;
}

}  // namespace vesk
