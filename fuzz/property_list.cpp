// Any bytes read as a property list (XML or binary); a document that reads is walked node by
// node and written in both forms.
#include "FuzzInput.h"
#include "platform/plist/PropertyList.h"

#include <vector>

namespace {

constexpr std::size_t maximumVisits = 100'000;  // nodes: bounds the walk of a shared subtree

void walk(vesk::PlistNode root)
{
    std::vector<vesk::PlistNode> pending {root};
    for (std::size_t visits = 0; !pending.empty() && visits < maximumVisits; ++visits) {
        const auto node = pending.back();
        pending.pop_back();
        (void)node.stringValue();
        (void)node.uidValue();
        (void)node.dataValue();
        (void)node.numberValue();
        (void)node.dateValue();
        if (node.type() == vesk::PlistNode::Type::Dict) {
            for (const auto& key : node.memberKeys())
                pending.push_back(node.member(key));
        } else if (node.type() == vesk::PlistNode::Type::Array) {
            for (std::size_t i = 0; i < node.size(); ++i)
                pending.push_back(node.item(i));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto list = vesk::PropertyList::parse(vesk::Data(data, data + size));
    if (!list)
        return 0;
    walk(list->root());
    const auto binary = list->toBinary();
    const auto xml = list->toXml();
    (void)vesk::PropertyList::parse(binary);
    (void)vesk::PropertyList::parse(vesk::Data(xml.begin(), xml.end()));
    return 0;
}
