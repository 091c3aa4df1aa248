/*
 * Carries signals out of their handler through a pipe: noteSignal writes a byte, and a
 * QSocketNotifier on the read end wakes the event loop, which calls m_handler. The write end is a
 * file-level variable because a signal handler is passed no pointer of its user's.
 */
#include "platform/qt/idle/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vesk {

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int writeEnd = -1;

void noteSignal(int)
{
    const char byte = 0;
    // Async-signal-safe; a full pipe already tells of a signal.
    static_cast<void>(write(writeEnd, &byte, 1));
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> handler)
    : m_handler(std::move(handler))
{
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[16];
        // Reads until the non-blocking pipe is empty, so several signals close together give one
        // call.
        while (read(m_pipe[0], bytes, sizeof bytes) > 0) {}
        m_handler();
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : endingSignals)
        sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default actions return before the pipe closes, so that later signals do not reach noteSignal
    // without a descriptor.
    for (const int number : endingSignals)
        std::signal(number, SIG_DFL);
    m_notifier.reset();
    writeEnd = -1;
    for (const int end : m_pipe) {
        if (end >= 0)
            close(end);
    }
}

}  // namespace vesk
