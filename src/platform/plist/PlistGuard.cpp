#include "platform/plist/PlistGuard.h"

#include "platform/plist/BinaryPlistScanner.h"
#include "platform/plist/XmlPlistScanner.h"

#include <algorithm>
#include <string_view>

namespace vesk {

namespace {

// libplist takes bytes with this header as a binary list and everything else as XML.
bool isBinary(const Data& bytes)
{
    constexpr std::string_view header = "bplist00";
    return bytes.size() >= header.size() && std::equal(header.begin(), header.end(), bytes.begin());
}

}  // namespace

std::optional<PlistGuard::Refusal> PlistGuard::refusalOf(const Data& bytes, std::size_t maxBytes)
{
    if (bytes.size() > maxBytes)
        return Refusal::TooLarge;
    return isBinary(bytes) ? BinaryPlistScanner(bytes).refusal() : XmlPlistScanner(bytes).refusal();
}

}  // namespace vesk
