#pragma once

#include "support/TemporaryFolder.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vesk::test {

// A real HTTPS server on 127.0.0.1 (python3 with ssl) with a throw-away certificate made by
// openssl for this server alone. Clients trust it through SSL_CERT_FILE = certificateFile().
// Each path answers as scripted (unscripted paths answer 404); every request that arrives is
// recorded before it is answered.
class HttpsTestServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    enum class Behaviour {
        Normal,
        NeverAnswer,      // reads the request and then stays silent
        CloseMidBody,     // announces more body than it sends, then closes the connection
        NoContentLength,  // sends the body without a length and closes the connection after it
    };

    struct Answer {
        int status = 200;
        Headers headers;
        std::string body;
        std::size_t repeat = 1;  // the body is sent this many times over
        Behaviour behaviour = Behaviour::Normal;
        double delaySeconds = 0;  // before the answer goes out
    };

    struct ReceivedRequest {
        std::string method;
        std::string target;  // path and query, as sent
        Headers headers;     // in the order they arrived

        [[nodiscard]] std::string path() const { return target.substr(0, target.find('?')); }
        // The first header of that name, compared without regard to case.
        [[nodiscard]] std::optional<std::string> header(const std::string& name) const;
    };

    // Starts the server; throws std::runtime_error when it cannot.
    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // "https://127.0.0.1:PORT"
    [[nodiscard]] std::string baseURL() const;
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string certificateFile() const { return m_folder.file("cert.pem"); }

    // Scripts the answer for a path ("/search") or for an exact target ("/search?q=x"), which
    // wins over the path; replaces an earlier script for it.
    void answer(const std::string& pathOrTarget, Answer answer);
    [[nodiscard]] std::vector<ReceivedRequest> received() const;
    [[nodiscard]] std::vector<ReceivedRequest> received(const std::string& path) const;

private:
    void makeCertificate() const;
    void start();
    void writeRoutes() const;

    TemporaryFolder m_folder;
    std::map<std::string, Answer> m_answers;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace vesk::test
