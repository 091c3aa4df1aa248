#pragma once

#include <string>

namespace vesk {

// Base URLs ("https://host[:port]") of the outside services. Each is compiled in and may be
// overridden by its environment variable, which tests use to reach a local server.
namespace ServiceEndpoints {
[[nodiscard]] std::string metNorway();   // VESK_MET_NORWAY_URL
[[nodiscard]] std::string nws();         // VESK_NWS_URL
[[nodiscard]] std::string nominatim();   // VESK_NOMINATIM_URL
[[nodiscard]] std::string ipLocation();  // VESK_IP_LOCATION_URL
[[nodiscard]] std::string website();     // VESK_WEBSITE_URL

// The product's contact URL and support address carried in the User-Agent (build settings).
[[nodiscard]] std::string contactURL();
[[nodiscard]] std::string supportEmail();
}  // namespace ServiceEndpoints

}  // namespace vesk
