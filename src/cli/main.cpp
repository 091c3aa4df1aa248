#include "cli/DefaultsCommand.h"
#include "platform/qt/DBusNotificationCenter.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* usage = "usage: vesk defaults ...";

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == "defaults") {
        vesk::DBusNotificationCenter notifications;
        return vesk::runDefaultsCommand({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr, notifications);
    }
    std::cerr << usage << '\n';
    return 2;
}
