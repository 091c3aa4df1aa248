#include "installer/PosixSystemTools.h"

#include "platform/Process.h"

#include <chrono>
#include <thread>

namespace vesk {

ProcessStatus PosixSystemTools::run(const std::string& executable, const std::vector<std::string>& arguments)
{
    return Process::run(executable, arguments);
}

bool PosixSystemTools::launch(const std::string& program, const std::vector<std::string>& arguments)
{
    return Process::launch(program, arguments);
}

void PosixSystemTools::sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace vesk
