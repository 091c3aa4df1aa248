#include "platform/http/CurlHttpClient.h"

#include "platform/values/UniqueHandle.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <optional>
#include <thread>
#include <vector>

namespace vesk {

namespace {

constexpr const char* shutDownError = "the HTTP client was shut down";
constexpr const char* bodyTooLargeError = "the body is larger than 4 MiB";
// While transfers run, libcurl's own timers end a wait sooner. With none, only a new request or
// the shutdown (both wake the poll) gives the worker anything to do, so it sleeps until then.
constexpr int busyPollMilliseconds = 1000;
constexpr int idlePollMilliseconds = 3'600'000;
// Past its time-out a transfer still needs its completion to run: waiting for it ends this
// much later.
constexpr std::chrono::seconds completionGrace {1};

using SteadyTime = std::chrono::steady_clock::time_point;

// The requests in flight, each by the moment its wait ends; from `send` until its completion
// has returned.
class FlightLog {
public:
    SteadyTime take(double timeoutMilliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double, std::milli>(timeoutMilliseconds))
            + completionGrace;
        std::lock_guard lock(m_mutex);
        m_deadlines.insert(deadline);
        return deadline;
    }

    void land(SteadyTime deadline)
    {
        {
            std::lock_guard lock(m_mutex);
            if (const auto found = m_deadlines.find(deadline); found != m_deadlines.end())
                m_deadlines.erase(found);
        }
        m_landed.notify_all();
    }

    [[nodiscard]] std::size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_deadlines.size();
    }

    bool waitUntilEmpty()
    {
        std::unique_lock lock(m_mutex);
        while (!m_deadlines.empty()) {
            const SteadyTime latest = *m_deadlines.rbegin();
            if (std::chrono::steady_clock::now() >= latest)
                return false;
            m_landed.wait_until(lock, latest);
        }
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_landed;
    std::multiset<SteadyTime> m_deadlines;
};

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header line with a line break or NUL in it would add lines of its own to the request.
bool isSendableHeader(const std::string& name, const std::string& value)
{
    const auto breaksLine = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !name.empty() && name.find(':') == std::string::npos && std::none_of(name.begin(), name.end(), breaksLine)
        && std::none_of(value.begin(), value.end(), breaksLine);
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// At least a millisecond, at most a day; a time-out that is no number counts as the least.
double timeoutMilliseconds(double seconds)
{
    constexpr double day = 86'400'000;
    const double milliseconds = std::ceil(seconds * 1000);
    return milliseconds >= 1 ? std::min(milliseconds, day) : 1;
}

using HeaderList = UniqueHandle<curl_slist, curl_slist_free_all>;

// curl_slist_append returns the list's head, a new one for an empty list, or none when it fails
// (the list is then unchanged).
void appendHeader(HeaderList& list, const std::string& line)
{
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (head && head != list.get()) {
        static_cast<void>(list.release());
        list.reset(head);
    }
}

struct Transfer {
    Transfer(HttpRequest request, HttpClient::Completion completion, std::optional<std::string> trustStore, FlightLog& flights)
        : request(std::move(request))
        , completion(std::move(completion))
        , trustStore(std::move(trustStore))
        , flights(flights)
        , waitDeadline(flights.take(timeoutMilliseconds(this->request.timeoutSeconds)))
    {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    HttpRequest request;
    HttpClient::Completion completion;
    std::optional<std::string> trustStore;  // CA file from $SSL_CERT_FILE, read when sent
    FlightLog& flights;
    SteadyTime waitDeadline;
    // The list outlives the handle that points at it: members are destroyed in reverse order.
    HeaderList headerList;
    UniqueHandle<CURL, curl_easy_cleanup> easy;
    std::string body;
    HttpHeaders responseHeaders;
    bool bodyTooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The transfer lands only once its completion has returned: whatever the completion sent
    // or queued is then under way.
    void complete(HttpResult result)
    {
        auto handler = std::move(completion);
        handler(std::move(result));
        flights.land(waitDeadline);
    }

    void fail(const std::string& error) { complete({std::nullopt, std::nullopt, error}); }
};

size_t receiveBody(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer.body.size() + bytes > CurlHttpClient::maximumBodyBytes) {
        transfer.bodyTooLarge = true;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Every status line starts the header list afresh, so after redirects only the last
// response's headers remain.
size_t receiveHeader(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        transfer.responseHeaders.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        transfer.responseHeaders.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

bool configure(Transfer& transfer)
{
    transfer.easy.reset(curl_easy_init());
    if (!transfer.easy)
        return false;
    for (const auto& [name, value] : transfer.request.headers) {
        if (!isSendableHeader(name, value))
            continue;
        // "Name;" is libcurl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        appendHeader(transfer.headerList, line);
    }
    // Without this libcurl adds "Accept: */*"; only the request's own headers are sent.
    appendHeader(transfer.headerList, "Accept:");

    CURL* easy = transfer.easy.get();
    const auto timeout = static_cast<long>(timeoutMilliseconds(transfer.request.timeoutSeconds));
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, CurlHttpClient::maximumRedirects) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (transfer.trustStore) {
        ok = ok && curl_easy_setopt(easy, CURLOPT_CAINFO, transfer.trustStore->c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr)) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList.get()) == CURLE_OK;
    ok = ok
        && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(CurlHttpClient::maximumBodyBytes))
            == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK;
    return ok;
}

HttpResult resultOf(Transfer& transfer, CURLcode code)
{
    if (code != CURLE_OK) {
        if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return {std::nullopt, std::nullopt, bodyTooLargeError};
        const std::string detail = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
        return {std::nullopt, std::nullopt, detail};
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    return {std::move(transfer.body), HttpResponse {static_cast<int>(status), std::move(transfer.responseHeaders)}, std::nullopt};
}

std::optional<std::string> trustStoreFromEnvironment()
{
    const char* file = std::getenv("SSL_CERT_FILE");
    if (!file || !*file)
        return std::nullopt;
    return std::string(file);
}

}  // namespace

struct CurlHttpClient::Worker {
    FlightLog flights;  // first, so that it outlives every transfer
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    bool stopping = false;                            // guarded by mutex
    UniqueHandle<CURLM, curl_multi_cleanup> multi {curl_multi_init()};
    std::map<CURL*, std::unique_ptr<Transfer>> running;  // worker thread only
    std::thread thread;

    void run();
    bool admitIncoming();
    void finishDone();
    void shutDown();
};

bool CurlHttpClient::Worker::admitIncoming()
{
    std::vector<std::unique_ptr<Transfer>> admitted;
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return false;
        admitted.swap(incoming);
    }
    for (auto& transfer : admitted) {
        if (!configure(*transfer) || curl_multi_add_handle(multi.get(), transfer->easy.get()) != CURLM_OK) {
            transfer->fail("the transfer could not be set up");
            continue;
        }
        CURL* easy = transfer->easy.get();
        running.emplace(easy, std::move(transfer));
    }
    return true;
}

void CurlHttpClient::Worker::finishDone()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto found = running.find(message->easy_handle);
        if (found == running.end())
            continue;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running.erase(found);
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi.get(), transfer->easy.get());
        transfer->complete(resultOf(*transfer, code));
    }
}

void CurlHttpClient::Worker::shutDown()
{
    for (auto& [easy, transfer] : running) {
        curl_multi_remove_handle(multi.get(), easy);
        transfer->fail(shutDownError);
    }
    running.clear();
    // Completions may send again; those requests end the same way.
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(mutex);
            waiting.swap(incoming);
        }
        if (waiting.empty())
            return;
        for (auto& transfer : waiting)
            transfer->fail(shutDownError);
    }
}

void CurlHttpClient::Worker::run()
{
    while (admitIncoming()) {
        int active = 0;
        curl_multi_perform(multi.get(), &active);
        finishDone();
        curl_multi_poll(multi.get(), nullptr, 0, running.empty() ? idlePollMilliseconds : busyPollMilliseconds, nullptr);
    }
    shutDown();
}

CurlHttpClient& CurlHttpClient::shared()
{
    static CurlHttpClient client;
    return client;
}

CurlHttpClient::CurlHttpClient()
{
    initialiseCurlOnce();
    m_worker = std::make_unique<Worker>();
    m_worker->thread = std::thread([worker = m_worker.get()] { worker->run(); });
}

CurlHttpClient::~CurlHttpClient()
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stopping = true;
    }
    curl_multi_wakeup(m_worker->multi.get());
    m_worker->thread.join();
}

void CurlHttpClient::send(HttpRequest request, Completion completion)
{
    auto transfer
        = std::make_unique<Transfer>(std::move(request), std::move(completion), trustStoreFromEnvironment(), m_worker->flights);
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_worker->multi.get());
}

std::size_t CurlHttpClient::inFlightCount() const
{
    return m_worker->flights.count();
}

bool CurlHttpClient::waitUntilIdle()
{
    return m_worker->flights.waitUntilEmpty();
}

}  // namespace vesk
