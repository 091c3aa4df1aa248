// The arguments of vesk-idle (one per line).
#include "FuzzInput.h"
#include "idle/IdleArguments.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto arguments = vesk::fuzz::wordsOf(vesk::fuzz::textOf(data, size));
    const auto parsed = vesk::parseIdleArguments(arguments);
    // A command is taken from one word at most, and a refusal always says why.
    if (std::holds_alternative<vesk::IdleCommand>(parsed) && arguments.size() > 1)
        __builtin_trap();
    if (const auto* error = std::get_if<std::string>(&parsed); error && error->empty())
        __builtin_trap();
    return 0;
}
