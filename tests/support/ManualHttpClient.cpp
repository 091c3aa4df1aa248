/*
 * Holds HTTP requests until a test answers them, with no network involved. send() adds the request
 * to a lasting log and its completion to a queue; the answering methods take a completion out
 * under the mutex and call it on their own caller's thread.
 */
#include "support/ManualHttpClient.h"

#include <gtest/gtest.h>

namespace vesk::test {

void ManualHttpClient::send(HttpRequest request, Completion completion)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
    m_pending.push_back(std::move(completion));
}

// Returns a copy that still includes answered requests, so its indexes differ from those of
// answerPendingAt once something has been answered.
std::vector<HttpRequest> ManualHttpClient::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t ManualHttpClient::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

// The index counts waiting requests only: once 0 is answered, the former 1 becomes 0. A bad index
// fails the test without throwing.
void ManualHttpClient::answerPendingAt(std::size_t index, HttpResult result)
{
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_pending.size()) {
            ADD_FAILURE() << "no request is waiting at " << index;
            return;
        }
        completion = std::move(m_pending[index]);
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Called with the mutex released, because a completion may send the next request, and send()
    // takes the same mutex.
    completion(std::move(result));
}

void ManualHttpClient::answerNext(HttpResult result)
{
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) {
            ADD_FAILURE() << "no request is waiting for an answer";
            return;
        }
        completion = std::move(m_pending.front());
        m_pending.pop_front();
    }
    completion(std::move(result));
}

HttpResult ManualHttpClient::answer(int status, std::string body, HttpHeaders headers)
{
    return {std::move(body), HttpResponse {status, std::move(headers)}, std::nullopt};
}

HttpResult ManualHttpClient::answerWithoutBody(int status, HttpHeaders headers)
{
    return {std::nullopt, HttpResponse {status, std::move(headers)}, std::nullopt};
}

HttpResult ManualHttpClient::transportError()
{
    // Has neither body nor response, only the error text, unlike an answer with an HTTP error
    // status.
    return {std::nullopt, std::nullopt, "the connection was reset"};
}

}  // namespace vesk::test
