/*
 * Picks a service's base URL at the moment of the call, so a changed environment variable takes
 * effect on the next one. The contact URL and the support address come from the build alone.
 */
#include "platform/http/ServiceEndpoints.h"

#include <cstdlib>

namespace vesk::ServiceEndpoints {

namespace {

std::string fromEnvironment(const char* variable, const char* compiledDefault)
{
    const char* value = std::getenv(variable);
    // A variable set to empty text counts as unset.
    std::string base = value && *value ? value : compiledDefault;
    // With no trailing slash, a path starting with "/" can be appended without doubling it.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

}  // namespace

std::string metNorway()
{
    return fromEnvironment("VESK_MET_NORWAY_URL", "https://api.met.no");
}
std::string nws()
{
    return fromEnvironment("VESK_NWS_URL", "https://api.weather.gov");
}
std::string nominatim()
{
    return fromEnvironment("VESK_NOMINATIM_URL", "https://nominatim.openstreetmap.org");
}
std::string ipLocation()
{
    return fromEnvironment("VESK_IP_LOCATION_URL", "https://ipwho.is");
}
std::string website()
{
    return fromEnvironment("VESK_WEBSITE_URL", VESK_CONTACT_URL);
}

std::string contactURL()
{
    return VESK_CONTACT_URL;
}
std::string supportEmail()
{
    return VESK_SUPPORT_EMAIL;
}

}  // namespace vesk::ServiceEndpoints
