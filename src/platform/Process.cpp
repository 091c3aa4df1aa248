/*
 * Starts other programs through posix_spawn with this process's environment. One helper does the
 * spawning for both a call that waits for the child's end and one that returns at once.
 */
#include "platform/Process.h"

#include <cerrno>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vesk {

namespace {

// argv for posix_spawn: the program name, the arguments, a terminating null.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments)
{
    // The pointers lead into the caller's strings, which must outlive this vector.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath)
{
    auto argv = argumentVector(program, arguments);
    pid_t pid = 0;
    const int error = searchPath
        ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0)
        return std::nullopt;
    return pid;
}

}  // namespace

ProcessStatus Process::run(const std::string& executable, const std::vector<std::string>& arguments)
{
    const auto pid = spawn(executable, arguments, false);
    if (!pid)
        return ProcessStatus::unknown();
    int status = 0;
    // A signal handler can interrupt the wait, which is then resumed.
    while (waitpid(*pid, &status, 0) < 0) {
        if (errno != EINTR)
            return ProcessStatus::unknown();
    }
    // The exit code has a meaning only if no signal ended the child.
    if (WIFSIGNALED(status))
        return ProcessStatus::signalled(WTERMSIG(status));
    return ProcessStatus::exited(WEXITSTATUS(status));
}

// True says only that the child was started. Unlike run, this looks the program up in PATH.
bool Process::launch(const std::string& program, const std::vector<std::string>& arguments)
{
    return spawn(program, arguments, true).has_value();
}

}  // namespace vesk
