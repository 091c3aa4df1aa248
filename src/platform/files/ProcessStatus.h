#pragma once

#include <optional>

namespace vesk {

// How a child process ended: with an exit status, ended by a signal, or unknown (it could not
// be started, or not waited for).
// An exit status and a signal number are apart, so exit(15) and SIGTERM are not the same.
class ProcessStatus {
public:
    [[nodiscard]] static ProcessStatus exited(int status) { return {Ending::Exited, status}; }
    [[nodiscard]] static ProcessStatus signalled(int signal) { return {Ending::Signalled, signal}; }
    [[nodiscard]] static ProcessStatus unknown() { return {Ending::Unknown, 0}; }

    // The status it passed to exit; none when a signal ended it or the ending is unknown.
    [[nodiscard]] std::optional<int> exitStatus() const { return only(Ending::Exited); }
    // The number of the signal that ended it.
    [[nodiscard]] std::optional<int> signal() const { return only(Ending::Signalled); }
    [[nodiscard]] bool succeeded() const { return exitStatus() == 0; }

    bool operator==(const ProcessStatus&) const = default;

private:
    enum class Ending { Exited, Signalled, Unknown };

    ProcessStatus(Ending ending, int code)
        : m_ending(ending)
        , m_code(code)
    {}
    [[nodiscard]] std::optional<int> only(Ending ending) const
    {
        return m_ending == ending ? std::optional<int>(m_code) : std::nullopt;
    }

    Ending m_ending;
    int m_code;  // the exit status or the signal number
};

}  // namespace vesk
