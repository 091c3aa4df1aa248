#pragma once

#include "support/TemporaryFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace vesk::test {

// A program started in this process's environment, with its output and errors kept in files.
// A process still running when the object goes is terminated and reaped.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs a program to its end.
    struct Result {
        int status;  // exit status, or 128 + the signal that ended it
        std::string output;
        std::string errors;
    };
    [[nodiscard]] static Result run(const std::vector<std::string>& arguments);

    [[nodiscard]] pid_t pid() const { return m_pid; }
    [[nodiscard]] bool isRunning();
    // Sends SIGTERM and waits for the end; returns the status as `wait` does.
    int terminate();
    int wait();
    [[nodiscard]] std::string output() const;
    [[nodiscard]] std::string errors() const;

private:
    TemporaryFolder m_folder;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = -1;
};

}  // namespace vesk::test
