/*
 * Starts a private Xvfb and waits until it has written its display number to a file in the
 * object's folder. Only then is DISPLAY set, so a failed start leaves the variable as it was and
 * returns a message.
 */
#include "XvfbServer.h"

#include "support/WaitUntil.h"

#include <fstream>
#include <sstream>

namespace vesk::test {

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::variant<std::unique_ptr<XvfbServer>, std::string> XvfbServer::start(int depth, const std::string& size)
{
    std::unique_ptr<XvfbServer> server(new XvfbServer);
    // Xvfb picks a free display itself and writes its number to file descriptor 3 once it
    // takes clients.
    const std::string number = server->m_folder.file("display");
    // With exec the shell becomes Xvfb, so isRunning() speaks of the server itself. Size and depth
    // join into one argument, such as 640x400x24.
    server->m_xvfb = std::make_unique<ChildProcess>(std::vector<std::string> {"sh", "-c",
        "exec Xvfb -displayfd 3 -screen 0 " + size + "x" + std::to_string(depth) + " -nolisten tcp 3>'" + number + "'"});
    // A server that dies ends the wait early.
    const bool started = waitUntil([&] { return !fileText(number).empty() || !server->m_xvfb->isRunning(); }, 30);
    std::istringstream text(fileText(number));
    int display = -1;
    if (!started || !(text >> display) || !server->m_xvfb->isRunning())
        return "Xvfb did not start a screen of depth " + std::to_string(depth) + ": " + server->m_xvfb->errors();
    server->m_display.emplace("DISPLAY", ":" + std::to_string(display));
    return server;
}

}  // namespace vesk::test
