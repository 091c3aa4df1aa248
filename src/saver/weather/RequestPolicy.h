#pragma once

#include "platform/settings/SettingsSuite.h"
#include "platform/http/HttpClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The forecast requests' bookkeeping in the settings store: per URL the last Last-Modified text
// and until when the last answer is fresh, per host an exponential backoff with a deadline.
// Times are seconds since 1970. Missing or mistyped entries read as absent.
//
// A deadline holds while it lies ahead of now by at most the longest span it can be set for; one
// further ahead, or one that is no number, has passed: after the clock was set back, requests
// are not held back for as long as it went back. An answer whose request went out after now
// is no longer fresh, however short the clock's step back was.
namespace RequestPolicy {

inline constexpr double minimumFreshness = 600;         // seconds
inline constexpr double maximumFreshness = 86400;       // seconds: a later "Expires" is cut to it
inline constexpr double maximumBackoff = 3600;          // seconds
inline constexpr std::int64_t maximumBackoffStep = 64;  // minutes

// Whether the host of `url` is in backoff at `now`: its deadline lies ahead, by at most 3600 s.
[[nodiscard]] bool isBackedOff(const SettingsSuite& store, const std::string& url, double now);
// Whether the last answer for `url` is still fresh at `now`: its expiry lies ahead, by at most
// 86400 s, and its request did not go out after `now`.
[[nodiscard]] bool isFresh(const SettingsSuite& store, const std::string& url, double now);
// May a request for `url` go out at `now`: neither in backoff nor fresh.
[[nodiscard]] bool mayRequest(const SettingsSuite& store, const std::string& url, double now);
// Books a usable answer (304, or a body that decoded): keeps its Last-Modified (or forgets the
// last one when the new one holds a byte outside printable ASCII), makes the URL fresh for
// 600 s or until a later "Expires", at most for 86400 s, and ends the host's backoff. Freshness
// counts from `sentAt`, when the request went out (kept beside the expiry), as HTTP caches
// count an answer's age: a refresh due 600 s after the request then finds the answer stale.
void record(SettingsSuite& store, const HttpResponse& response, const std::string& url, double sentAt);
// Books a refusal (429, 503): the host's next rung, 120 s doubling up to 3600 s.
void backOff(SettingsSuite& store, const std::string& url, double now);
void clearBackoff(SettingsSuite& store, const std::string& url);

// The Last-Modified text recorded for exactly this URL text; only printable ASCII counts.
[[nodiscard]] std::optional<std::string> lastModified(const SettingsSuite& store, const std::string& url);
[[nodiscard]] std::optional<double> httpDate(const std::string& text);

// "vesk.http." + prefix + "." + the decimal hash of the URL text.
[[nodiscard]] std::string key(const std::string& prefix, const std::string& url);
// 64-bit FNV-1a of the text: the same in every run, so freshness survives a restart.
[[nodiscard]] std::uint64_t urlHash(std::string_view url);
[[nodiscard]] std::string backoffKey(const std::string& host);
[[nodiscard]] std::string backoffStepKey(const std::string& host);

}  // namespace RequestPolicy

}  // namespace vesk
