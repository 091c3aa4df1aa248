/*
 * Starts the command-line program and hands over to the command named by the first argument.
 * Commands share one signature, so a table from name to function is enough to choose, and their
 * return value becomes the exit status.
 */
#include "platform/runtime/Translation.h"
#include "cli/CommandLineUsage.h"
#include "cli/DefaultsCommand.h"
#include "cli/GeocodeCommand.h"
#include "cli/LocateCommand.h"
#include "cli/TemperatureCommand.h"
#include "cli/WhereCommand.h"
#include "platform/qt/app/DBusNotificationCenter.h"
#include "saver/requests/RequestSender.h"

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// Running savers hear of a change through the session bus.
int runDefaults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    vesk::DBusNotificationCenter notifications;
    return vesk::runDefaultsCommand(arguments, out, err, notifications);
}

}  // namespace

int main(int argc, char** argv)
{
    // A new command needs an entry here and a line in the usage text.
    const std::map<std::string, Command> commands = {
        {"defaults", runDefaults},
        {"temperature", vesk::runTemperatureCommand},
        {"geocode", vesk::runGeocodeCommand},
        {"where", vesk::runWhereCommand},
        {"locate", vesk::runLocateCommand},
    };
    // Comes before any text is printed, as the usage text is already translated.
    vesk::startTranslations();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Holds only if it stands alone; with further words it is looked up as a command, which ends
    // in the usage text and status 2.
    if (arguments.size() == 1 && arguments.front() == "--help") {
        std::cout << vesk::commandLineUsage();
        return 0;
    }
    if (arguments.size() == 1 && arguments.front() == "--version") {
        std::cout << "vesk " << vesk::RequestSender::version() << '\n';
        return 0;
    }
    // Without arguments there is no first one to look up, so that case is treated like an unknown
    // command.
    const auto command = arguments.empty() ? commands.end() : commands.find(arguments.front());
    if (command == commands.end()) {
        std::cerr << vesk::commandLineUsage();
        return 2;
    }
    // The command gets only what follows its name.
    return command->second({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
}
