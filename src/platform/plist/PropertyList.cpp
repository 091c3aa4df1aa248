/*
 * Wraps libplist trees: bytes pass PlistGuard, are parsed into a tree with a single owner, read
 * through borrowed node views and written back as binary or XML. Getters check the node's type
 * before they ask libplist for a value, so a mismatch gives none, a null node or zero. Buffers
 * that libplist allocates are copied into C++ values and freed at once. Comparison walks two trees
 * in step, and the checked binary writer uses it to hold its output, parsed again, against the
 * source.
 */
#include "platform/plist/PropertyList.h"

#include "platform/plist/MutablePlistNode.h"
#include "platform/plist/PlistGuard.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

namespace vesk {

PlistNode::Type PlistNode::type() const
{
    if (!m_node)
        return Type::None;
    switch (plist_get_node_type(m_node)) {
    case PLIST_BOOLEAN: return Type::Bool;
    case PLIST_UINT: return Type::Integer;
    case PLIST_REAL: return Type::Real;
    case PLIST_STRING: return Type::String;
    case PLIST_ARRAY: return Type::Array;
    case PLIST_DICT: return Type::Dict;
    case PLIST_DATE: return Type::Date;
    case PLIST_DATA: return Type::Data;
    case PLIST_KEY: return Type::Key;
    case PLIST_UID: return Type::Uid;
    // A node of a type not listed here also reads as None, so None alone does not mean a null
    // node; isNull() tells the two apart.
    default: return Type::None;
    }
}

PlistNode PlistNode::member(const std::string& key) const
{
    if (type() != Type::Dict)
        return {};
    return PlistNode(plist_dict_get_item(m_node, key.c_str()));
}

std::vector<std::string> PlistNode::memberKeys() const
{
    std::vector<std::string> keys;
    if (type() != Type::Dict)
        return keys;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(m_node, &iter);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        // libplist hands out a fresh copy of the key, freed below, and leaves it null after the
        // last member, which ends the loop. The iterator is a separate allocation with its own
        // free().
        plist_dict_next_item(m_node, iter, &key, &value);
        if (!key)
            break;
        keys.emplace_back(key);
        free(key);
    }
    free(iter);
    return keys;
}

PlistNode PlistNode::item(std::size_t index) const
{
    // The bounds test also keeps the narrowing cast below exact, since size() comes from
    // libplist's 32-bit count.
    if (type() != Type::Array || index >= size())
        return {};
    return PlistNode(plist_array_get_item(m_node, static_cast<uint32_t>(index)));
}

std::size_t PlistNode::size() const
{
    switch (type()) {
    case Type::Array: return plist_array_get_size(m_node);
    case Type::Dict: return plist_dict_get_size(m_node);
    default: return 0;
    }
}

std::optional<std::string> PlistNode::stringValue() const
{
    if (type() != Type::String)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(m_node, &length);
    // The length is passed on instead of searching for a terminator; a string node without text
    // reads as empty, not as none.
    return text ? std::string(text, length) : std::string();
}

std::optional<std::uint64_t> PlistNode::uidValue() const
{
    if (type() != Type::Uid)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uid_val(m_node, &value);
    return value;
}

std::optional<Data> PlistNode::dataValue() const
{
    if (type() != Type::Data)
        return std::nullopt;
    char* bytes = nullptr;
    uint64_t length = 0;
    plist_get_data_val(m_node, &bytes, &length);
    // The vector takes a copy because the buffer belongs to the caller of plist_get_data_val and
    // is freed on the next line.
    Data result(bytes, bytes + length);
    free(bytes);
    return result;
}

std::optional<double> PlistNode::numberValue() const
{
    if (type() == Type::Integer) {
        uint64_t value = 0;
        plist_get_uint_val(m_node, &value);
        // Integers are fetched as unsigned 64-bit, so the cast through int64 restores the sign:
        // 18446744073709551615 reads as -1. Magnitudes above 2^53 are rounded to the nearest
        // double.
        return static_cast<double>(static_cast<std::int64_t>(value));
    }
    if (type() == Type::Real) {
        double value = 0;
        plist_get_real_val(m_node, &value);
        return value;
    }
    return std::nullopt;
}

namespace {

// Property list dates count from 2001-01-01 00:00 UTC.
constexpr double referenceDateSince1970 = 978'307'200.0;

}  // namespace

std::optional<double> PlistNode::dateValue() const
{
    if (type() != Type::Date)
        return std::nullopt;
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(m_node, &seconds, &microseconds);
    // The stored pair counts from 2001, so 10 s and 500000 µs give 978307200 + 10 + 0.5 =
    // 978307210.5.
    return referenceDateSince1970 + seconds + microseconds / 1e6;
}

namespace {

std::optional<std::string> keyOf(plist_t node)
{
    char* key = nullptr;
    plist_get_key_val(node, &key);
    if (!key)
        return std::nullopt;
    std::string result = key;
    free(key);
    return result;
}

// Every member of a dictionary in its order, duplicate keys included.
std::vector<std::pair<std::string, PlistNode>> membersOf(plist_t dictionary)
{
    std::vector<std::pair<std::string, PlistNode>> members;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dictionary, &iter);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iter, &key, &value);
        if (!key)
            break;
        members.emplace_back(key, PlistNode(value));
        free(key);
    }
    free(iter);
    return members;
}

// Order counts: {a, b} and {b, a} differ even with equal values. Walking members in pairs, instead
// of looking keys up, also compares duplicate keys one by one. Values recurse through sameTreeAs,
// and the four-iterator std::equal rejects dictionaries of different length.
bool sameMembers(plist_t a, plist_t b)
{
    const auto left = membersOf(a);
    const auto right = membersOf(b);
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
        [](const auto& l, const auto& r) { return l.first == r.first && l.second.sameTreeAs(r.second); });
}

bool sameItems(PlistNode a, PlistNode b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a.item(i).sameTreeAs(b.item(i)))
            return false;
    }
    return true;
}

bool sameBool(plist_t a, plist_t b)
{
    uint8_t left = 0;
    uint8_t right = 0;
    plist_get_bool_val(a, &left);
    plist_get_bool_val(b, &right);
    // Compares truth, not bytes, so any two nonzero values count as the same.
    return (left != 0) == (right != 0);
}

bool sameInteger(plist_t a, plist_t b)
{
    uint64_t left = 0;
    uint64_t right = 0;
    plist_get_uint_val(a, &left);
    plist_get_uint_val(b, &right);
    return left == right;
}

bool sameReal(plist_t a, plist_t b)
{
    double left = 0;
    double right = 0;
    plist_get_real_val(a, &left);
    plist_get_real_val(b, &right);
    // NaN never equals itself, so without the second test a tree holding one would differ from its
    // own copy. 0.0 and -0.0 count as the same.
    return left == right || (std::isnan(left) && std::isnan(right));
}

bool sameDate(plist_t a, plist_t b)
{
    int32_t leftSeconds = 0;
    int32_t leftMicroseconds = 0;
    int32_t rightSeconds = 0;
    int32_t rightMicroseconds = 0;
    plist_get_date_val(a, &leftSeconds, &leftMicroseconds);
    plist_get_date_val(b, &rightSeconds, &rightMicroseconds);
    return leftSeconds == rightSeconds && leftMicroseconds == rightMicroseconds;
}

}  // namespace

// Types are compared first, so integer 1 and real 1.0 differ, and the helpers below can assume
// that both nodes are of their type. Arrays and dictionaries call back into this method, one level
// of recursion per level of nesting.
bool PlistNode::sameTreeAs(PlistNode other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    // Two nodes of a type this class does not know are reported as different, because their
    // contents cannot be compared; only two null nodes match.
    case Type::None: return isNull() && other.isNull();
    case Type::Bool: return sameBool(m_node, other.m_node);
    case Type::Integer: return sameInteger(m_node, other.m_node);
    case Type::Real: return sameReal(m_node, other.m_node);
    case Type::Date: return sameDate(m_node, other.m_node);
    case Type::String: return stringValue() == other.stringValue();
    case Type::Key: return keyOf(m_node) == keyOf(other.m_node);
    case Type::Data: return dataValue() == other.dataValue();
    case Type::Uid: return uidValue() == other.uidValue();
    case Type::Array: return sameItems(*this, other);
    case Type::Dict: return sameMembers(m_node, other.m_node);
    }
    return false;
}

// Frees the root with all its descendants, which leaves every PlistNode and MutablePlistNode into
// the document dangling.
void PropertyList::Free::operator()(void* node) const
{
    plist_free(node);
}

// Takes ownership of the root, so the node must not already belong to another tree or document, or
// it would be freed twice.
PropertyList::PropertyList(void* root)
    : m_root(root)
{}

PropertyList PropertyList::dictionary()
{
    return PropertyList(plist_new_dict());
}

PropertyList PropertyList::array()
{
    return PropertyList(plist_new_array());
}

PropertyList PropertyList::string(const std::string& text)
{
    return PropertyList(plist_new_string(text.c_str()));
}

PropertyList PropertyList::integer(std::int64_t value)
{
    // Negative values are stored as their two's complement bit pattern, which numberValue() casts
    // back.
    return PropertyList(plist_new_uint(static_cast<uint64_t>(value)));
}

PropertyList PropertyList::data(const Data& bytes)
{
    return PropertyList(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

PropertyList PropertyList::date(double secondsSince1970)
{
    const double sinceReference = secondsSince1970 - referenceDateSince1970;
    const auto totalMicroseconds = std::llround(sinceReference * 1e6);
    // Rounding to whole microseconds first and then flooring keeps the microseconds within 0 to
    // 999999 before 2001 too. For 978307199.75 the offset is -0.25 s, or -250000 µs; floor gives
    // -1 s, and -250000 + 1000000 leaves 750000 µs. Truncation would give 0 s and a negative
    // remainder.
    const auto seconds = static_cast<int32_t>(std::floor(static_cast<double>(totalMicroseconds) / 1e6));
    const auto microseconds = static_cast<int32_t>(totalMicroseconds - static_cast<long long>(seconds) * 1'000'000);
    return PropertyList(plist_new_date(seconds, microseconds));
}

PropertyList PropertyList::copyOf(PlistNode node)
{
    // A null node gives a document with a null root, which setMember() and append() ignore.
    return PropertyList(node.isNull() ? nullptr : plist_copy(node.raw()));
}

MutablePlistNode PropertyList::mutableRoot()
{
    return MutablePlistNode(m_root.get());
}

std::optional<PropertyList> PropertyList::parse(const Data& bytes, std::size_t limit)
{
    static_assert(maxBytes <= std::numeric_limits<uint32_t>::max(), "libplist takes 32-bit lengths");
    // The guard must run before libplist sees the bytes. Capping the caller's limit at maxBytes
    // means that bytes which pass also fit the 32-bit length below, as the assertion ensures.
    if (bytes.empty() || PlistGuard::refusalOf(bytes, std::min(limit, maxBytes)))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    // The result is judged by the root alone: it stays null when libplist could not build a tree.
    if (!root)
        return std::nullopt;
    return PropertyList(root);
}

std::optional<PropertyList> PropertyList::readFile(const std::string& path, std::size_t limit)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Checking the size first avoids loading an oversized file into memory. parse() applies the
    // limit again to the bytes actually read, as the file may have grown in between.
    if (error || size > limit)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    const Data bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parse(bytes, limit);
}

Data PropertyList::toBinary() const
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(m_root.get(), &bytes, &length);
    Data result(bytes, bytes + length);
    // The buffer comes from libplist's allocator and goes back through its matching free function,
    // after the copy above.
    plist_to_bin_free(bytes);
    return result;
}

std::optional<Data> PropertyList::toBinaryThatReadsBack() const
{
    Data bytes = toBinary();
    // Parsing goes through PlistGuard as well, so the result is also none when the written bytes
    // are too large, too deep or hold too many nodes.
    const auto reread = parse(bytes);
    if (!reread || !reread->root().sameTreeAs(root()))
        return std::nullopt;
    return bytes;
}

std::string PropertyList::toXml() const
{
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_root.get(), &text, &length);
    std::string result(text ? text : "", length);
    plist_to_xml_free(text);
    return result;
}

}  // namespace vesk
