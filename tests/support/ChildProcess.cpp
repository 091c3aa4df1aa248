/*
 * Starts a program with posix_spawnp, sends its output and errors to two files in a temporary
 * folder, and collects its exit status. A process can be reaped only once, so isRunning and wait
 * both record the status in m_status and set m_reaped, and later calls answer from there.
 * terminate and the destructor build on these two.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vesk::test {

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Follows the shell's convention, so an end by SIGTERM (15) reads as 143 and stays distinct from a
// small exit status.
int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_folder.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_folder.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the spawn call; the list must end with
    // a null pointer.
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno. Throwing here means the
    // destructor does not run, so it never signals or waits for a pid that was not started.
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments.front());
}

ChildProcess::~ChildProcess()
{
    if (!m_reaped)
        terminate();
}

ChildProcess::Result ChildProcess::run(const std::vector<std::string>& arguments)
{
    ChildProcess process(arguments);
    const int status = process.wait();
    return {status, process.output(), process.errors()};
}

bool ChildProcess::isRunning()
{
    if (m_reaped)
        return false;
    int waitStatus = 0;
    // With WNOHANG the call returns 0 while the process still runs; only a return of its pid means
    // it has ended and is now reaped.
    if (waitpid(m_pid, &waitStatus, WNOHANG) == m_pid) {
        m_reaped = true;
        m_status = statusOf(waitStatus);
    }
    return !m_reaped;
}

int ChildProcess::terminate()
{
    // Once reaped, the pid may belong to another process, so the signal goes out only while this
    // one is unreaped.
    if (isRunning())
        kill(m_pid, SIGTERM);
    return wait();
}

int ChildProcess::wait()
{
    if (!m_reaped) {
        int waitStatus = 0;
        // A signal handled by this process can interrupt the wait, which then has to start again.
        while (waitpid(m_pid, &waitStatus, 0) < 0 && errno == EINTR) {}
        m_reaped = true;
        m_status = statusOf(waitStatus);
    }
    return m_status;
}

// May be called while the process runs; it then gives what has reached the file so far.
std::string ChildProcess::output() const
{
    return fileText(m_folder.file("out"));
}

std::string ChildProcess::errors() const
{
    return fileText(m_folder.file("err"));
}

}  // namespace vesk::test
