/*
 * Builds property lists that look like wallpaper stores, from single idle nodes up to a store with
 * seven slots, and lists stores that the installer has to refuse. The larger builders are put
 * together from the smaller ones, each moving its finished part into its parent. Two helpers write
 * and read whole files byte for byte.
 */
#include "StoreFixtures.h"

#include "platform/plist/MutablePlistNode.h"
#include "support/HostilePlists.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::test::StoreFixtures {

namespace {

PropertyList text(const std::string& value)
{
    return PropertyList::string(value);
}

// A slot is a dictionary with the chosen saver under "Idle". The note beside it lets a test see
// that a rewrite replaced "Idle" alone.
PropertyList slot(const std::string& note)
{
    auto slot = PropertyList::dictionary();
    slot.mutableRoot().setMember("Idle", otherIdleNode());
    slot.mutableRoot().setMember("Note", text(note));
    return slot;
}

// A space holds three slots: its default and two displays. The name goes into every key and note,
// so space "B" has "B-display-2" with the note "B display 2", and a mix-up between spaces shows.
PropertyList space(const std::string& name)
{
    auto displays = PropertyList::dictionary();
    displays.mutableRoot().setMember(name + "-display-1", slot(name + " display 1"));
    displays.mutableRoot().setMember(name + "-display-2", slot(name + " display 2"));
    auto space = PropertyList::dictionary();
    space.mutableRoot().setMember("Default", slot(name + " default"));
    space.mutableRoot().setMember("Displays", std::move(displays));
    space.mutableRoot().setMember("Note", text(name));
    return space;
}

}  // namespace

PropertyList otherIdleNode()
{
    auto choice = PropertyList::dictionary();
    choice.mutableRoot().setMember("Provider", text("com.apple.wallpaper.choice.screen-saver"));
    // These bytes are no property list, so this choice cannot be read as naming a saver.
    choice.mutableRoot().setMember("Configuration", PropertyList::data({'o', 't', 'h', 'e', 'r'}));
    auto choices = PropertyList::array();
    choices.mutableRoot().append(std::move(choice));
    auto content = PropertyList::dictionary();
    content.mutableRoot().setMember("Choices", std::move(choices));
    auto node = PropertyList::dictionary();
    node.mutableRoot().setMember("Content", std::move(content));
    return node;
}

PropertyList saverIdleNode(const std::string& relative, double date)
{
    auto module = PropertyList::dictionary();
    module.mutableRoot().setMember("relative", text(relative));
    auto configuration = PropertyList::dictionary();
    configuration.mutableRoot().setMember("module", std::move(module));
    auto choice = PropertyList::dictionary();
    // The configuration is a property list of its own, stored in the node as binary data. A reader
    // has to parse those bytes separately to reach the saver's URL.
    choice.mutableRoot().setMember("Configuration", PropertyList::data(configuration.toBinary()));
    auto choices = PropertyList::array();
    choices.mutableRoot().append(std::move(choice));
    auto content = PropertyList::dictionary();
    content.mutableRoot().setMember("Choices", std::move(choices));
    auto node = PropertyList::dictionary();
    node.mutableRoot().setMember("Content", std::move(content));
    node.mutableRoot().setMember("LastSet", PropertyList::date(date));
    node.mutableRoot().setMember("LastUse", PropertyList::date(date));
    return node;
}

// The count of seven is one system default plus two spaces with three slots each.
PropertyList sevenSlotStore()
{
    auto spaces = PropertyList::dictionary();
    spaces.mutableRoot().setMember("space-A", space("A"));
    spaces.mutableRoot().setMember("space-B", space("B"));
    auto store = PropertyList::dictionary();
    store.mutableRoot().setMember("SystemDefault", slot("system"));
    store.mutableRoot().setMember("Spaces", std::move(spaces));
    store.mutableRoot().setMember("Note", text("root"));
    return store;
}

PropertyList storeWithStrayEntries()
{
    auto store = sevenSlotStore();
    // This is a handle into the store and not a copy, so the changes made through it are part of
    // the store that is returned. The seven real slots stay as they are.
    auto spaces = store.mutableRoot().member("Spaces");
    spaces.setMember("space-text", text("not a space"));
    spaces.member("space-A").member("Displays").setMember("display-number", PropertyList::integer(3));
    return store;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The parent folders are created first, because opening an output stream does not create them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string HostileStore::errorFor(const std::string& storePath) const
{
    // Works on a copy, so the template in error stays reusable. Only the first "STORE", five
    // characters long, is replaced, and a message without it is returned unchanged.
    std::string text = error;
    if (const auto at = text.find("STORE"); at != std::string::npos)
        text.replace(at, 5, storePath);
    return text;
}

// Each case carries a function instead of finished bytes, so a large store is built only when its
// test asks for it. The functions outlive this call and therefore capture the converter by value.
// The first four stores are refused when read. The last two can be read but hold a lone byte, E5
// or E9, that is not valid UTF-8, so they fail at the writing step with the error that names the
// store's path.
std::vector<HostileStore> hostileStores()
{
    const auto bytes = [](const Data& data) { return std::string(data.begin(), data.end()); };
    const std::string notAPropertyList = "The data couldn't be read because it isn't in the correct format.";
    const std::string doesNotReadBack = "Couldn't write STORE: its text cannot be written in binary form without changing it.";
    return {
        {"KeyHoldingNul", [=] { return bytes(HostilePlists::storeWithNulKey()); }, notAPropertyList},
        {"SharedReferencesExpandingToBillions", [=] { return bytes(HostilePlists::sharedReferenceBomb(26)); }, notAPropertyList},
        {"BinaryNested100000Deep", [=] { return bytes(HostilePlists::nestedBinaryArrays(100'000)); }, notAPropertyList},
        {"XmlNested100000Deep", [] { return HostilePlists::nestedXmlArrays(100'000); }, notAPropertyList},
        {"KeyThatIsNotUtf8", [] { return HostilePlists::xmlDictionary("\xE5", "x"); }, doesNotReadBack},
        {"TextThatIsNotUtf8", [] { return HostilePlists::xmlDictionary("Note", "caf\xE9"); }, doesNotReadBack},
    };
}

}  // namespace vesk::test::StoreFixtures
