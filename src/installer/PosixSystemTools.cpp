/*
 * Hands each request on to the process helpers, the listing of running programs or the standard
 * thread sleep, and keeps no state between calls.
 */
#include "installer/PosixSystemTools.h"

#include "platform/files/Process.h"
#include "platform/files/RunningPrograms.h"

#include <chrono>
#include <thread>

namespace vesk {

ProcessStatus PosixSystemTools::run(const std::string& program, const std::vector<std::string>& arguments)
{
    return Process::run(program, arguments);
}

bool PosixSystemTools::succeedsQuietly(const std::string& program, const std::vector<std::string>& arguments)
{
    // Reduces the status to one flag; a caller that needs to know how the program ended uses run.
    return Process::run(program, arguments, Process::Output::Discarded).succeeded();
}

bool PosixSystemTools::launch(const std::string& program, const std::vector<std::string>& arguments)
{
    return Process::launch(program, arguments);
}

bool PosixSystemTools::launchDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    return Process::launchDetached(program, arguments);
}

std::vector<std::string> PosixSystemTools::runningPrograms()
{
    return RunningPrograms::ofThisUser();
}

void PosixSystemTools::sleep(double seconds)
{
    // Blocks the calling thread. Fractions count, so 0.25 waits a quarter of a second.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace vesk
