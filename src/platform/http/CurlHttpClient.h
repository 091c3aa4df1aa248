#pragma once

#include "platform/http/HttpClient.h"

#include <cstddef>
#include <memory>

namespace vesk {

// The HTTP client on libcurl: one worker thread drives every transfer through a multi handle.
// Only https is spoken, the peer is always verified (against $SSL_CERT_FILE alone when it is
// set), redirects are followed over https at most 5 times, a body over 4 MiB ends the transfer
// with a transport error, and each request ends with a transport error after its time-out.
// No response is cached, so both cache policies load from the server.
class CurlHttpClient final : public HttpClient {
public:
    static constexpr std::size_t maximumBodyBytes = 4 * 1024 * 1024;
    static constexpr long maximumRedirects = 5;

    // The process's client, started on first use.
    [[nodiscard]] static CurlHttpClient& shared();

    CurlHttpClient();
    // Ends every transfer still under way with a transport error, then stops the worker.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest request, Completion completion) override;

    // Requests sent whose completion has not yet returned.
    [[nodiscard]] std::size_t inFlightCount() const;
    // Blocks until no request is in flight, also none that a completion sent in turn, or until
    // the last of their time-outs has passed (with a second's grace); true when none is left.
    // A host on a virtual clock waits so, and its answers arrive at the moment they were
    // asked for.
    bool waitUntilIdle();

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace vesk
