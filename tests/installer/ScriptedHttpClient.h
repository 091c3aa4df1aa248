#pragma once

#include "platform/http/HttpClient.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

// Answers each request from its own thread with the body scripted for the request's URL up to
// any "?"; unscripted URLs get a transport error. Keeps every request sent.
class ScriptedHttpClient final : public HttpClient {
public:
    ~ScriptedHttpClient() override;

    void answer(const std::string& urlWithoutQuery, std::string body);
    void send(HttpRequest request, Completion completion) override;

    [[nodiscard]] std::vector<HttpRequest> requests() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    std::vector<HttpRequest> m_requests;
    std::vector<std::thread> m_workers;
};

}  // namespace vesk::test
