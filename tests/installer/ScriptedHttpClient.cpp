/*
 * Picks the scripted result while holding the mutex in send, then hands it to the completion on a
 * new thread, so callers meet the same change of thread as with a real client.
 */
#include "ScriptedHttpClient.h"

namespace vesk::test {

// Waits for every completion to return; destroying a thread that is still joinable would end the
// program.
ScriptedHttpClient::~ScriptedHttpClient()
{
    for (auto& worker : m_workers)
        worker.join();
}

void ScriptedHttpClient::answer(const std::string& urlWithoutQuery, std::string body)
{
    const std::lock_guard lock(m_mutex);
    m_bodies[urlWithoutQuery] = std::move(body);
}

void ScriptedHttpClient::send(HttpRequest request, Completion completion)
{
    const std::lock_guard lock(m_mutex);
    HttpResult result;
    // Without a "?" find gives npos, and substr then takes the whole URL.
    const auto found = m_bodies.find(request.url.substr(0, request.url.find('?')));
    if (found != m_bodies.end()) {
        result.body = found->second;
        result.response = HttpResponse { .status = 200, .headers = {} };
    } else {
        result.transportError = "Couldn't connect to server";
    }
    m_requests.push_back(std::move(request));
    m_workers.emplace_back([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

std::vector<HttpRequest> ScriptedHttpClient::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

}  // namespace vesk::test
