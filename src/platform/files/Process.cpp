/*
 * Starts programs with posix_spawnp and, where the caller waits, turns the wait status into a
 * ProcessStatus. The three public methods share one path through spawn and differ in the
 * Arrangement they pass; run alone then waits for the child. The argument vector and the spawn
 * settings live in spawn's own frame, so they last until posix_spawnp has returned.
 */
#include "platform/files/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vesk {

namespace {

constexpr const char* nullDevice = "/dev/null";

// argv for posix_spawn: the program name, the arguments, a terminating null.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments)
{
    // The pointers lead into the caller's strings, so those must stay alive and unchanged for as
    // long as the vector is used.
    std::vector<char*> argv;
    // Two more than the arguments: for "-l" and "/tmp" the vector holds four entries, with the
    // name first and the null last.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// What the child gets besides its arguments.
struct Arrangement {
    bool discardsInput = false;
    bool discardsOutput = false;
    bool ownSession = false;
};

// Ties both posix_spawn objects to a scope, so they are destroyed on success and failure alike. A
// copy would destroy the same objects twice, hence none is allowed.
class SpawnSettings {
public:
    explicit SpawnSettings(const Arrangement& arrangement)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        if (arrangement.discardsInput)
            posix_spawn_file_actions_addopen(&m_actions, 0, nullDevice, O_RDONLY, 0);
        if (arrangement.discardsOutput) {
            posix_spawn_file_actions_addopen(&m_actions, 1, nullDevice, O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&m_actions, 2, nullDevice, O_WRONLY, 0);
        }
        if (arrangement.ownSession)
            posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    [[nodiscard]] const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    [[nodiscard]] const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions {};
    posix_spawnattr_t m_attributes {};
};

// posix_spawnp uses a name that holds a slash as it stands and looks any other up on PATH.
std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments, const Arrangement& arrangement)
{
    auto argv = argumentVector(program, arguments);
    const SpawnSettings settings(arrangement);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), settings.actions(), settings.attributes(), argv.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

}  // namespace

ProcessStatus Process::run(const std::string& program, const std::vector<std::string>& arguments, Output output)
{
    const auto pid = spawn(program, arguments, {.discardsOutput = output == Output::Discarded});
    if (!pid)
        return ProcessStatus::unknown();
    int status = 0;
    // A signal handled here can interrupt the wait while the child still runs, so EINTR waits
    // again; another error leaves the ending unknown.
    while (waitpid(*pid, &status, 0) < 0) {
        if (errno != EINTR)
            return ProcessStatus::unknown();
    }
    // The exit status means something only when no signal ended the child, so this is asked first:
    // SIGKILL gives signalled(9), exit(3) gives exited(3).
    if (WIFSIGNALED(status))
        return ProcessStatus::signalled(WTERMSIG(status));
    return ProcessStatus::exited(WEXITSTATUS(status));
}

bool Process::launch(const std::string& program, const std::vector<std::string>& arguments)
{
    return spawn(program, arguments, {}).has_value();
}

bool Process::launchDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    return spawn(program, arguments, {.discardsInput = true, .discardsOutput = true, .ownSession = true}).has_value();
}

}  // namespace vesk
