/*
 * Runs a Python HTTPS server as a child process and exchanges data with it through files in a
 * temporary folder. The constructor makes the certificate and writes the routes file before it
 * starts the child, which needs the paths of both, then waits for the port number on the child's
 * output. From then on each scripted answer rewrites the routes file, and each query for received
 * requests reads the log file afresh. The destructor stops the child and waits for it before the
 * members, and so the folder object, are destroyed.
 */
#include "support/HttpsTestServer.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Passing it on gives the children the environment
// of the test process.
extern char** environ;

namespace vesk::test {

namespace {

constexpr int startTimeoutMilliseconds = 10'000;

// These words go into routes.json for the server script to read, so the two must change together.
const char* behaviourName(HttpsTestServer::Behaviour behaviour)
{
    switch (behaviour) {
    case HttpsTestServer::Behaviour::Normal: return "normal";
    case HttpsTestServer::Behaviour::NeverAnswer: return "hang";
    case HttpsTestServer::Behaviour::CloseMidBody: return "closeMidBody";
    case HttpsTestServer::Behaviour::NoContentLength: return "noContentLength";
    }
    return "normal";
}

// Bodies travel as hex, so they may hold any bytes.
std::string hexText(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, so that a byte above 0x7F does not shift as a negative number: 0xE9 gives "e9".
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// The pointers lead into the strings of `arguments`, which must stay alive and unchanged until the
// spawn call returns. The null entry at the end marks the end of the list for the new program.
std::vector<char*> argumentVector(std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    for (auto& argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    return vector;
}

// Runs a program to its end with its output thrown away; returns whether it exited with 0.
bool runQuietly(std::vector<std::string> arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto argv = argumentVector(arguments);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal may interrupt the wait; trying again keeps the child from being left unreaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A program ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads byte by byte, so nothing after the newline is consumed. The timeout starts anew for each
// byte and does not limit the line as a whole. A closed pipe, a timeout or a failed poll gives
// nullopt, and the part read so far is dropped.
std::optional<std::string> readLine(int fd, int timeoutMilliseconds)
{
    std::string line;
    pollfd entry {fd, POLLIN, 0};
    while (poll(&entry, 1, timeoutMilliseconds) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> HttpsTestServer::ReceivedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return std::nullopt;
}

HttpsTestServer::HttpsTestServer()
{
    makeCertificate();
    writeRoutes();
    start();
}

HttpsTestServer::~HttpsTestServer()
{
    // The check matters because kill() with -1 would signal every process this user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
    }
}

void HttpsTestServer::makeCertificate() const
{
    // -nodes leaves the key unencrypted, so nothing asks for a passphrase. The subjectAltName
    // entry is an IP one because baseURL() names the host by address, and clients check the
    // certificate against that.
    const bool made = runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-keyout", m_folder.file("key.pem"), "-out", certificateFile(), "-days", "2", "-subj", "/CN=127.0.0.1",
        "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!made)
        throw std::runtime_error("openssl could not make the test certificate");
}

void HttpsTestServer::start()
{
    int output[2];
    // Close-on-exec keeps both ends out of other programs the tests start. The copy that dup2
    // makes as the child's standard output does not inherit the flag, so it stays open.
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the test server");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    std::vector<std::string> arguments
        = {"python3", std::string(VESK_SOURCE_DIR) + "/tests/support/https_test_server.py", "--cert", certificateFile(), "--key",
            m_folder.file("key.pem"), "--routes", m_folder.file("routes.json"), "--log", m_folder.file("requests.jsonl")};
    auto argv = argumentVector(arguments);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, the pipe would not report its end when the child dies early,
    // and readLine would sit out its whole timeout.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        // After a failed spawn the value of the pid is unspecified, so it is put back to "no
        // child".
        m_pid = -1;
        throw std::runtime_error("python3 could not be started");
    }
    const auto line = readLine(output[0], startTimeoutMilliseconds);
    // No reader is left after this, so a later write by the child to its standard output would
    // fail.
    close(output[0]);
    // Accepts digits alone: "8443" passes, while "-1", an empty line or an error message does not.
    if (!line || line->empty() || line->find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("the test server did not report its port");
    m_port = std::stoi(*line);
}

std::string HttpsTestServer::baseURL() const
{
    return "https://127.0.0.1:" + std::to_string(m_port);
}

void HttpsTestServer::answer(const std::string& pathOrTarget, Answer answer)
{
    m_answers[pathOrTarget] = std::move(answer);
    // The whole file is written again from m_answers, so routes scripted earlier stay in force.
    writeRoutes();
}

void HttpsTestServer::writeRoutes() const
{
    nlohmann::json routes = nlohmann::json::object();
    for (const auto& [target, answer] : m_answers) {
        routes[target] = {
            {"status", answer.status},
            {"headers", answer.headers},
            {"bodyHex", hexText(answer.body)},
            {"repeat", answer.repeat},
            {"behaviour", behaviourName(answer.behaviour)},
            {"delaySeconds", answer.delaySeconds},
        };
    }
    // Written aside and renamed, so the server never reads half a file.
    const std::string path = m_folder.file("routes.json");
    {
        // The inner block closes the stream, and so flushes it, before the rename puts the file in
        // place.
        std::ofstream file(path + ".new", std::ios::trunc);
        file << routes.dump();
    }
    if (std::rename((path + ".new").c_str(), path.c_str()) != 0)
        throw std::runtime_error("the test server's routes could not be written");
}

std::vector<HttpsTestServer::ReceivedRequest> HttpsTestServer::received() const
{
    std::vector<ReceivedRequest> requests;
    // If the log does not exist yet, the loop ends at once and the result is empty.
    std::ifstream log(m_folder.file("requests.jsonl"));
    std::string line;
    while (std::getline(log, line)) {
        // With exceptions off, a line that is not complete JSON, such as one still being written,
        // comes back as discarded and is skipped.
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded())
            continue;
        ReceivedRequest request {entry.value("method", ""), entry.value("target", ""), {}};
        // Each header is a [name, value] pair in an array, which keeps the order and repeated
        // names.
        for (const auto& header : entry.value("headers", nlohmann::json::array()))
            request.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
        requests.push_back(std::move(request));
    }
    return requests;
}

// Compares without the query, so a request for "/search?q=x" is found under "/search".
std::vector<HttpsTestServer::ReceivedRequest> HttpsTestServer::received(const std::string& path) const
{
    std::vector<ReceivedRequest> matching;
    for (auto& request : received()) {
        if (request.path() == path)
            matching.push_back(std::move(request));
    }
    return matching;
}

}  // namespace vesk::test
