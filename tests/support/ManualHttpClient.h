#pragma once

#include "platform/http/HttpClient.h"

#include <deque>
#include <mutex>
#include <vector>

namespace vesk::test {

// An HttpClient that sends nothing: it keeps every request, and a test answers them in order
// with `answerNext`, whose calling thread stands for the client's worker thread. So a
// completion never runs inside `send`, and runs exactly when the test says.
class ManualHttpClient final : public HttpClient {
public:
    void send(HttpRequest request, Completion completion) override;

    // Every request sent so far, answered or not.
    [[nodiscard]] std::vector<HttpRequest> requests() const;
    [[nodiscard]] std::size_t pendingCount() const;
    // Runs the completion of the oldest unanswered request with `result`.
    void answerNext(HttpResult result);
    // Runs the completion of the unanswered request with that place among them (0: the oldest),
    // for answers that come out of order.
    void answerPendingAt(std::size_t index, HttpResult result);

    [[nodiscard]] static HttpResult answer(int status, std::string body, HttpHeaders headers = {});
    [[nodiscard]] static HttpResult answerWithoutBody(int status, HttpHeaders headers = {});
    [[nodiscard]] static HttpResult transportError();

private:
    mutable std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
    std::deque<Completion> m_pending;
};

}  // namespace vesk::test
