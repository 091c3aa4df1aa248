/*
 * Turns the command line into a HostOptions or into the text of what is wrong. The parser works in
 * two stages that share its members: takeArgument goes through the words from left to right and
 * records what each asks for, then finish judges the combination and picks the mode. The first
 * error ends either stage, so an unknown word is reported even beside --help. The small parse
 * functions above the class refuse a text unless they can use the whole of it.
 */
#include "host/HostOptions.h"

#include "platform/runtime/Translation.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace vesk {

namespace {

constexpr int maximumSide = 16384;  // pixels: the largest image the renderer makes

// One side of a size, from 1 to 16384. The number must reach the end of the text, so "720p" is
// refused, as are an empty text, a sign and a number too large for int.
std::optional<int> parseSide(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < 1 || value > maximumSide)
        return std::nullopt;
    return value;
}

// WIDTHxHEIGHT in whole pixels.
std::optional<Size> parseSize(std::string_view text)
{
    // The first x splits the text: "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3" as
    // the height, which parseSide refuses. A missing side is an empty text and is refused there
    // too.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = parseSide(text.substr(0, x));
    const auto height = parseSide(text.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return Size {double(*width), double(*height)};
}

std::optional<double> parseSeconds(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". NaN has to be stopped here, because both comparisons
    // of the range check below are false for it.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // Both ends are allowed: 0 and 3600 pass.
    if (value < 0 || value > HostOptions::maximumSnapshotTime)
        return std::nullopt;
    return value;
}

// X11 window ids as XScreenSaver writes them: decimal, or hexadecimal after "0x".
std::optional<unsigned long> parseWindowId(const std::string& text)
{
    // A bare "0x" is too short to count as hexadecimal; read as decimal it stops at the x and is
    // refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    unsigned long id = 0;
    const auto result = std::from_chars(begin, end, id, hex ? 16 : 10);
    // Zero is refused, so an id that is present is never 0. "0x1F" gives 31.
    if (result.ec != std::errc() || result.ptr != end || id == 0)
        return std::nullopt;
    return id;
}

// Good for one run: the members gather what the words ask for and are not reset. It keeps a
// reference to the arguments, which must outlive it.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments)
        : m_arguments(arguments)
    {}

    std::variant<HostOptions, std::string> run(const std::optional<std::string>& xscreensaverWindow)
    {
        while (m_next < m_arguments.size()) {
            if (auto error = takeArgument())
                return *error;
        }
        return finish(xscreensaverWindow);
    }

private:
    std::optional<std::string> takeArgument()
    {
        // The index moves on before the word is looked at, so takeWindow and takeValue find the
        // word after the option at m_next.
        const std::string& argument = m_arguments[m_next++];
        // Only words in option position get here, since values are taken together with their
        // option. The comparison is by spelling: "-root" and "--root" together pass.
        if (!m_seen.insert(argument).second)
            return trFormat("{option} is given twice", {{"option", argument}});
        if (argument == "--help")
            m_help = true;
        else if (argument == "--version")
            m_version = true;
        else if (argument == "--window")
            return takeWindow();
        else if (argument == "--preview")
            m_preview = true;
        else if (argument == "--options")
            m_options = true;
        // XScreenSaver writes the options of its hacks with two dashes when it starts them.
        else if (argument == "-root" || argument == "--root")
            m_root = true;
        else if (argument == "-window-id" || argument == "--window-id")
            return takeValue(argument, [this](const std::string& value) {
                // A refused value leaves the member empty, and that is what selects the error
                // text; --size and --at work the same way.
                m_windowId = parseWindowId(value);
                return m_windowId
                    ? std::nullopt
                    : std::optional<std::string>(trFormat("-window-id needs an X11 window id, not {value}", {{"value", value}}));
            });
        else if (argument == "--snapshot")
            return takeValue(argument, [this](const std::string& value) {
                m_snapshotPath = value;
                return std::optional<std::string>();
            });
        else if (argument == "--size")
            return takeValue(argument, [this](const std::string& value) {
                m_size = parseSize(value);
                return m_size
                    ? std::nullopt
                    : std::optional<std::string>(trFormat("--size needs WIDTHxHEIGHT, not {value}", {{"value", value}}));
            });
        else if (argument == "--at")
            return takeValue(argument, [this](const std::string& value) {
                m_at = parseSeconds(value);
                // The 3600 in this text repeats HostOptions::maximumSnapshotTime, so the two
                // change together.
                return m_at
                    ? std::nullopt
                    : std::optional<std::string>(trFormat("--at needs seconds from 0 to 3600, not {value}", {{"value", value}}));
            });
        else
            return trFormat("unknown argument {argument}", {{"argument", argument}});
        return std::nullopt;
    }

    // The size after --window is optional: a word that is no option must be one.
    std::optional<std::string> takeWindow()
    {
        m_window = true;
        // A following word that starts with a dash stays in place for the next takeArgument:
        // "--window --preview" reads both as options, while "--window 800x600" uses up both words.
        if (m_next >= m_arguments.size() || m_arguments[m_next].starts_with('-'))
            return std::nullopt;
        const std::string& value = m_arguments[m_next++];
        m_windowSize = parseSize(value);
        return m_windowSize
            ? std::nullopt
            : std::optional<std::string>(trFormat("--window needs WIDTHxHEIGHT, not {value}", {{"value", value}}));
    }

    // Takes the next word as the value whatever it looks like, so "--at -1" reaches parseSeconds
    // and is refused with the text of --at. `apply` stores the value and returns an error text or
    // nothing.
    template<typename Apply>
    std::optional<std::string> takeValue(const std::string& option, Apply apply)
    {
        if (m_next >= m_arguments.size())
            return trFormat("{option} needs a value", {{"option", option}});
        return apply(m_arguments[m_next++]);
    }

    // The order of the checks matters: help and version win over any combination, --options
    // follows rules of its own, and only then are the remaining modes counted against each other.
    std::variant<HostOptions, std::string> finish(const std::optional<std::string>& xscreensaverWindow)
    {
        HostOptions options;
        if (m_help || m_version) {
            options.mode = m_help ? HostOptions::Mode::Help : HostOptions::Mode::Version;
            return options;
        }
        // The path doubles as the mark that a snapshot is asked for.
        const bool snapshot = !m_snapshotPath.empty();
        if (m_options)
            return finishOptions(snapshot);
        // XScreenSaver's settings append --window-id to the configured "-root" command for
        // their preview pane, as its own hacks expect: the window id wins.
        const int modes = int(m_window) + int(m_root && !m_windowId) + int(m_windowId.has_value()) + int(snapshot)
            + int(m_preview && !snapshot);
        // "-root --window-id 5" counts as one mode and "--snapshot FILE --preview" too, as
        // --preview is then only a flag. "--window --preview" counts two. No mode at all is
        // allowed and goes on to the end of the chain below.
        if (modes > 1)
            return tr("choose one of full screen, --window, --preview, -root, -window-id and --snapshot");
        if ((m_size || m_at) && !snapshot)
            return tr("--size and --at belong to --snapshot");
        if (snapshot) {
            // Neither has a default here, unlike the time of an options snapshot. Past this check
            // both can be dereferenced.
            if (!m_size || !m_at)
                return tr("--snapshot needs --size WIDTHxHEIGHT and --at SECONDS");
            options.mode = HostOptions::Mode::Snapshot;
            options.snapshotPath = m_snapshotPath;
            options.size = *m_size;
            options.snapshotTime = *m_at;
            options.isPreview = m_preview;
        } else if (m_window) {
            options.mode = HostOptions::Mode::Window;
            options.size = m_windowSize.value_or(HostOptions::defaultWindowSize);
        } else if (m_preview) {
            // Snapshots were handled above, so here --preview stands alone and means the window.
            options.mode = HostOptions::Mode::Preview;
            options.size = HostOptions::previewWindowSize;
            options.isPreview = true;
        } else if (m_windowId) {
            // Comes before the environment is looked at: an id on the command line wins over
            // $XSCREENSAVER_WINDOW.
            options.mode = HostOptions::Mode::XScreenSaver;
            options.windowId = m_windowId;
        } else if (m_root || (xscreensaverWindow && !xscreensaverWindow->empty())) {
            // As XScreenSaver's hacks do: the root means its window when it names one.
            options.mode = HostOptions::Mode::XScreenSaver;
            // The variable selects this mode even without -root. With -root and no variable the id
            // stays empty, which means the root window.
            if (xscreensaverWindow && !xscreensaverWindow->empty()) {
                options.windowId = parseWindowId(*xscreensaverWindow);
                // A value that is no id is an error and does not fall back to the root window.
                if (!options.windowId)
                    return trFormat("XSCREENSAVER_WINDOW needs an X11 window id, not {value}", {{"value", *xscreensaverWindow}});
            }
        }
        // With no mode chosen and no variable set, the defaults of HostOptions remain: full
        // screen.
        return options;
    }

    // --options alone, or with --snapshot FILE [--at SECONDS].
    std::variant<HostOptions, std::string> finishOptions(bool snapshot) const
    {
        // --help and --version need no check, as finish has already returned for them.
        if (m_window || m_preview || m_root || m_windowId || m_size)
            return tr("--options takes only --snapshot FILE.png [--at SECONDS]");
        if (m_at && !snapshot)
            return std::string("--at belongs to --snapshot");
        HostOptions options;
        if (!snapshot) {
            options.mode = HostOptions::Mode::Options;
            return options;
        }
        options.mode = HostOptions::Mode::OptionsSnapshot;
        options.snapshotPath = m_snapshotPath;
        options.snapshotTime = m_at.value_or(HostOptions::defaultOptionsSnapshotTime);
        return options;
    }

    const std::vector<std::string>& m_arguments;
    // Index of the first word not yet taken; it only grows.
    std::size_t m_next = 0;
    std::set<std::string> m_seen;
    bool m_help = false;
    bool m_version = false;
    bool m_window = false;
    // Stays empty for a bare --window, and finish then uses the default size.
    std::optional<Size> m_windowSize;
    bool m_preview = false;
    bool m_options = false;
    bool m_root = false;
    std::optional<unsigned long> m_windowId;
    std::string m_snapshotPath;
    std::optional<Size> m_size;
    std::optional<double> m_at;
};

}  // namespace

// Each call makes a new Parser, so nothing carries over from an earlier one.
std::variant<HostOptions, std::string> HostOptions::parse(
    const std::vector<std::string>& arguments, const std::optional<std::string>& xscreensaverWindow)
{
    return Parser(arguments).run(xscreensaverWindow);
}

// The sizes and times in this text repeat the constants of HostOptions and must be changed with
// them.
std::string HostOptions::usage()
{
    return tr("usage: vesk-saver                 full screen on every screen, until a key or a mouse move\n"
              "       vesk-saver --window [WxH]  in a window (1280x720 unless given)\n"
              "       vesk-saver --preview       the 320x200 preview, with its context menu\n"
              "       vesk-saver -root           as an XScreenSaver hack: into $XSCREENSAVER_WINDOW,\n"
              "                                  else into the root window\n"
              "       vesk-saver -window-id ID   into the X11 window ID (decimal, or hexadecimal after 0x),\n"
              "                                  also when -root is given too\n"
              "       vesk-saver --snapshot FILE.png --size WxH --at SECONDS [--preview]\n"
              "                                  off-screen: write what the screen shows SECONDS\n"
              "                                  (0 to 3600) after the start\n"
              "       vesk-saver --options       the options window\n"
              "       vesk-saver --options --snapshot FILE.png [--at SECONDS]\n"
              "                                  off-screen: write the options window as it looks\n"
              "                                  SECONDS (default 1) after it opened\n"
              "       vesk-saver --version       the version of this saver\n"
              "       vesk-saver --help          this text\n");
}

}  // namespace vesk
