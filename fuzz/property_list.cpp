// Any bytes read as a property list (XML or binary); a document that reads is walked node by
// node and written in both forms. Written in binary and read again it is the same tree, node by
// node, unless a text in it is not UTF-8 (libplist's writer mangles such text); the checked
// binary writer refuses exactly the documents that would not read back.
#include "FuzzInput.h"
#include "Utf8Check.h"
#include "platform/plist/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t maximumVisits = 100'000;  // nodes: bounds the walk of a shared subtree

// Every member of a dictionary, duplicate keys included, with each key checked as it passes.
void pushMembers(vesk::PlistNode dictionary, std::vector<vesk::PlistNode>& pending, bool& allUtf8)
{
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dictionary.raw(), &iter);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary.raw(), iter, &key, &value);
        if (!key)
            break;
        allUtf8 = allUtf8 && vesk::fuzz::isUtf8(key);
        free(key);
        pending.emplace_back(value);
    }
    free(iter);
}

// Reads every node; whether all its texts and keys are UTF-8.
bool walk(vesk::PlistNode root)
{
    bool allUtf8 = true;
    std::vector<vesk::PlistNode> pending {root};
    for (std::size_t visits = 0; !pending.empty() && visits < maximumVisits; ++visits) {
        const auto node = pending.back();
        pending.pop_back();
        if (const auto text = node.stringValue())
            allUtf8 = allUtf8 && vesk::fuzz::isUtf8(*text);
        (void)node.uidValue();
        (void)node.dataValue();
        (void)node.numberValue();
        (void)node.dateValue();
        if (node.type() == vesk::PlistNode::Type::Dict) {
            pushMembers(node, pending, allUtf8);
        } else if (node.type() == vesk::PlistNode::Type::Array) {
            for (std::size_t i = 0; i < node.size(); ++i)
                pending.push_back(node.item(i));
        }
    }
    return allUtf8 && pending.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto list = vesk::PropertyList::parse(vesk::Data(data, data + size));
    if (!list)
        return 0;
    const bool allUtf8 = walk(list->root());
    const auto reread = vesk::PropertyList::parse(list->toBinary());
    const bool readsBack = reread && reread->root().sameTreeAs(list->root());
    if (allUtf8 && !readsBack)
        __builtin_trap();
    if (list->toBinaryThatReadsBack().has_value() != readsBack)
        __builtin_trap();
    const auto xml = list->toXml();
    (void)vesk::PropertyList::parse(vesk::Data(xml.begin(), xml.end()));
    return 0;
}
