/*
 * Changes dictionaries and arrays of a libplist tree in place, moving whole documents in as child
 * nodes.
 */
#include "platform/plist/MutablePlistNode.h"

#include <plist/plist.h>

namespace vesk {

MutablePlistNode MutablePlistNode::member(const std::string& key) const
{
    if (view().type() != PlistNode::Type::Dict)
        return {};
    return MutablePlistNode(plist_dict_get_item(m_node, key.c_str()));
}

void MutablePlistNode::setMember(const std::string& key, PropertyList value)
{
    // The checks come before release(): a refused value still belongs to its PropertyList, which
    // frees it, while a released one belongs to the tree.
    if (view().type() != PlistNode::Type::Dict || value.root().isNull())
        return;
    plist_dict_set_item(m_node, key.c_str(), value.release());
}

void MutablePlistNode::append(PropertyList value)
{
    if (view().type() != PlistNode::Type::Array || value.root().isNull())
        return;
    plist_array_append_item(m_node, value.release());
}

}  // namespace vesk
