/*
 * Starts a private Xorg on the dummy driver and drives its outputs through the xrandr program.
 * start() writes a configuration into the object's own folder, launches the server, learns the
 * display number from a file and then sets DISPLAY. The window manager, xprop and xrandr all find
 * the server through that variable, so they can run only after it is set. A failure on the way
 * returns a message, and the partly built server is destroyed with its unique_ptr.
 */
#include "XorgDummyServer.h"

#include "support/WaitUntil.h"

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::test {

namespace {

// Room for two outputs of up to 2048×1536 side by side.
constexpr const char* configuration = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 1536
  EndSubSection
EndSection
)";

// Gives an empty string for a file that is missing or still empty, which start() takes as "no
// display number yet".
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::variant<std::unique_ptr<XorgDummyServer>, std::string> XorgDummyServer::start(bool windowManager)
{
    std::unique_ptr<XorgDummyServer> server(new XorgDummyServer);
    const std::string config = server->m_folder.file("xorg.conf");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Xorg reads it.
    std::ofstream(config) << configuration;
    // The folder of extra configuration is empty: the machine's own is not read.
    const std::string configFolder = server->m_folder.file("xorg.conf.d");
    std::filesystem::create_directory(configFolder);
    const std::string number = server->m_folder.file("display");
    // With exec the shell becomes Xorg, so m_xorg watches the server itself and not a shell around
    // it. The shell opens descriptor 3 on the number file, and -displayfd writes there. With
    // -noreset the server does not start afresh when its last client leaves, as each short xrandr
    // run may be.
    server->m_xorg = std::make_unique<ChildProcess>(std::vector<std::string> {"sh", "-c",
        "exec Xorg -config '" + config + "' -configdir '" + configFolder + "' -logfile '" + server->m_folder.file("log")
            + "' -noreset -nolisten tcp -displayfd 3 3>'" + number + "'"});
    // Ends early when Xorg dies, so a bad start does not cost the full 30 seconds.
    const bool started = waitUntil([&] { return !fileText(number).empty() || !server->m_xorg->isRunning(); }, 30);
    std::istringstream text(fileText(number));
    int display = -1;
    if (!started || !(text >> display) || !server->m_xorg->isRunning())
        return "Xorg did not start on the dummy driver: " + server->m_xorg->errors();
    server->m_display.emplace("DISPLAY", ":" + std::to_string(display));
    if (windowManager) {
        if (auto error = server->startWindowManager())
            return *error;
    }
    return server;
}

// Openbox says it manages the screen through a window it names on the root window.
std::optional<std::string> XorgDummyServer::startWindowManager()
{
    m_windowManager = std::make_unique<ChildProcess>(std::vector<std::string> {"openbox", "--sm-disable"});
    // xprop names a window id only once the property is set on the root window.
    const bool managing = waitUntil([] {
        return ChildProcess::run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") != std::string::npos;
    });
    if (!managing)
        return "openbox did not start: " + m_windowManager->errors();
    return std::nullopt;
}

bool XorgDummyServer::showTwoOutputs() const
{
    // The chain stops at the first failure. DUMMY1 needs the mode added before it can be switched
    // to it.
    return xrandr("--output DUMMY0 --mode 800x600 --pos 0x0 --primary") && xrandr("--addmode DUMMY1 800x600")
        && xrandr("--output DUMMY1 --mode 800x600 --right-of DUMMY0");
}

bool XorgDummyServer::xrandr(const std::string& arguments) const
{
    std::vector<std::string> command {"xrandr"};
    // The text is split at white space with no shell involved, so quotes have no effect and an
    // argument cannot contain a space.
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
        command.push_back(word);
    return ChildProcess::run(command).status == 0;
}

// Lines such as " 0: +*DUMMY0 800/212x600/159+0+0  DUMMY0".
std::vector<XorgDummyServer::Monitor> XorgDummyServer::monitors() const
{
    // The sample line above gives "*", DUMMY0, 800, 600, 0 and 0, hence QRect(0, 0, 800, 600) and
    // primary; the sizes in millimetres after the slashes are dropped. The heading line of the
    // list does not match and is passed over.
    static const QRegularExpression line(R"(^\s*\d+: \+(\*?)(\S+) (\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+))");
    std::vector<Monitor> found;
    const auto listed = ChildProcess::run({"xrandr", "--listmonitors"});
    for (const QString& text : QString::fromStdString(listed.output).split(u'\n')) {
        const auto match = line.match(text);
        if (match.hasMatch()) {
            found.push_back({match.captured(2).toStdString(),
                QRect(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(3).toInt(), match.captured(4).toInt()),
                !match.captured(1).isEmpty()});
        }
    }
    return found;
}

}  // namespace vesk::test
