#include "host/SaverProcess.h"

#include "platform/Bundle.h"

namespace vesk {

namespace {

std::optional<std::string> bundleResources()
{
    if (const auto bundle = Bundle::ofRunningExecutable())
        return bundle->resourcePath();
    return std::nullopt;
}

}  // namespace

SaverProcess::SaverProcess(const Clock& clock, MainQueue& mainQueue)
    : m_fonts(m_fontBackend, bundleResources())
    , m_services {clock, mainQueue, m_fonts}
{
}

}  // namespace vesk
