/*
 * Runs a weston process for a test and photographs its outputs. The session object is built before
 * the process is launched, because its members set the runtime folder and socket name in the
 * environment that weston and its clients read. start then polls until the socket file appears,
 * and a refused launch, an early exit or a timeout comes back as text. screenshot runs a second
 * program against the same socket and loads the file it leaves.
 */
#include "WestonSession.h"

#include <QDeadlineTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace vesk::test {

namespace {

constexpr double startSeconds = 15;

}  // namespace

WestonSession::WestonSession(int outputScale)
    : m_outputScale(outputScale)
{
    std::filesystem::permissions(m_runtime.path(), std::filesystem::perms::owner_all);
}

std::variant<std::unique_ptr<WestonSession>, std::string> WestonSession::start(int outputScale)
{
    if (!std::getenv("DISPLAY"))
        return std::string("weston's X11 backend needs an X display (run through scripts/test)");
    std::unique_ptr<WestonSession> session(new WestonSession(outputScale));
    try {
        session->m_weston = std::make_unique<ChildProcess>(
            std::vector<std::string> {"weston", "--backend=x11-backend.so", "--use-pixman", "--output-count=2", "--debug",
                "--no-config", "--idle-time=0", "--socket=vesk-test", "--scale=" + std::to_string(outputScale),
                "--width=" + std::to_string(windowSize.width()), "--height=" + std::to_string(windowSize.height())});
    } catch (const std::runtime_error& error) {
        return std::string(error.what()) + " (scripts/setup installs weston)";
    }
    const std::string socket = session->m_runtime.file("vesk-test");
    const QDeadlineTimer deadline(std::chrono::milliseconds(std::lround(startSeconds * 1000)));
    // Ends on whichever comes first: the socket, the end of weston, or 15 seconds.
    while (!std::filesystem::exists(socket) && session->m_weston->isRunning() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Both are asked again, since the loop does not tell why it ended; a socket whose weston has
    // already exited counts as a failure too.
    if (!std::filesystem::exists(socket) || !session->m_weston->isRunning())
        return "weston did not start: " + session->m_weston->errors();
    return session;
}

QImage WestonSession::screenshot() const
{
    // weston-screenshooter writes wayland-screenshot-TIME.png into the folder it runs in.
    const auto result = ChildProcess::run({"sh", "-c", "cd '" + m_shots.path() + "' && exec weston-screenshooter"});
    if (result.status != 0)
        return {};
    QImage shot;
    // Removing what was read leaves the folder empty, so the next call cannot pick up an old
    // picture.
    for (const auto& entry : std::filesystem::directory_iterator(m_shots.path())) {
        shot = QImage(QString::fromStdString(entry.path().string()));
        std::filesystem::remove(entry.path());
    }
    return shot;
}

}  // namespace vesk::test
