// A stored setting of any kind, read as every kind: the first byte chooses the stored kind, the
// rest is its value (text and data as they are, numbers as their eight bytes).
#include "FuzzInput.h"
#include "platform/settings/SettingsValue.h"

#include <cstring>

namespace {

template<typename Number>
Number numberFrom(std::string_view bytes)
{
    Number number {};
    std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
    return number;
}

vesk::SettingsValue valueFrom(std::uint8_t kind, std::string_view payload)
{
    switch (kind % 5) {
    case 0: return !payload.empty() && payload.front() % 2 != 0;
    case 1: return numberFrom<std::int64_t>(payload);
    case 2: return numberFrom<double>(payload);
    case 3: return std::string(payload);
    default: return vesk::Data(payload.begin(), payload.end());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto value = valueFrom(data[0], vesk::fuzz::textOf(data + 1, size - 1));
    (void)vesk::kindName(vesk::kindOf(value));
    (void)vesk::boolReading(value);
    (void)vesk::integerReading(value);
    (void)vesk::doubleReading(value);
    (void)vesk::textReading(value);
    return 0;
}
