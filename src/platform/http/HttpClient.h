#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    enum class CachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };

    std::string url;
    HttpHeaders headers;
    double timeoutSeconds = 60;
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;

    // The first header of that name, compared without regard to case.
    [[nodiscard]] std::optional<std::string> header(const std::string& name) const;
};

// What one transfer ended with: a body, a response, a transport error, each present or not.
struct HttpResult {
    std::optional<std::string> body;
    std::optional<HttpResponse> response;
    std::optional<std::string> transportError;
};

// The process's HTTP client. `send` returns at once; the completion runs exactly once, on the
// client's own worker thread, never inside `send`.
class HttpClient {
public:
    using Completion = std::function<void(HttpResult)>;

    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, Completion completion) = 0;
};

}  // namespace vesk
