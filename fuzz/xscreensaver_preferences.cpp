// A ~/.xscreensaver file, read and edited to run the saver the way the installer does. After
// the edit XScreenSaver must run exactly the saver, and a second install must change nothing.
#include "FuzzInput.h"
#include "installer/XScreenSaverPreferences.h"

#include <algorithm>

namespace {

constexpr const char* saverExecutable = "/home/ann/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver";

bool runsOnlyTheSaver(const vesk::XScreenSaverPreferences& preferences)
{
    const auto programs = preferences.programs();
    const auto vesk = std::find_if(programs.begin(), programs.end(), vesk::XScreenSaverPreferences::runsVesk);
    if (vesk == programs.end() || std::count_if(programs.begin(), programs.end(), vesk::XScreenSaverPreferences::runsVesk) != 1)
        return false;
    return preferences.value("mode") == "one"
        && preferences.value("selected") == std::to_string(vesk - programs.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vesk::XScreenSaverPreferences preferences {std::string(vesk::fuzz::textOf(data, size))};
    (void)preferences.programs();
    (void)preferences.value("selected");
    preferences.selectVesk(saverExecutable);
    if (!runsOnlyTheSaver(preferences))
        __builtin_trap();
    const std::string installed = preferences.text();
    preferences.selectVesk(saverExecutable);
    if (preferences.text() != installed)
        __builtin_trap();
    return 0;
}
