/*
 * Points the idle nodes of the wallpaper store at the installed saver, and counts those that
 * already name it. A rewrite reads the file, backs up its bytes, parses them, fills the slots in
 * memory and only then replaces the file in one atomic write. The count walks the same slots
 * without changing them. Both rely on isVesk: the count to recognise the saver, the rewrite to
 * keep a node that is already in place. A store that cannot be read makes the rewrite throw, while
 * the count answers 0.
 */
#include "installer/WallpaperStore.h"

#include "installer/Backups.h"
#include "installer/InstallerError.h"
#include "platform/files/Files.h"
#include "platform/runtime/Translation.h"
#include "platform/plist/MutablePlistNode.h"
#include "platform/http/FileURL.h"

namespace vesk {

namespace {

// Shared by two failures: a store too large to read and one that does not parse.
constexpr const char* notAPropertyListMessage = translatable("The data couldn't be read because it isn't in the correct format.");

bool isDictionary(PlistNode node)
{
    return node.type() == PlistNode::Type::Dict;
}

// Nothing there, or no folder that could hold it: no store.
bool isAbsence(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// Reads the store, never more than any property list we parse; false when there is none.
// Throws InstallerError when there is one that cannot be read.
bool readStore(const std::string& path, Data& bytes)
{
    const auto error = Files::readRegular(path, PropertyList::maxBytes, bytes);
    if (!error)
        return true;
    if (isAbsence(error))
        return false;
    if (error == std::errc::file_too_large)
        throw InstallerError(tr(notAPropertyListMessage));
    throw InstallerError(trFormat("Couldn't read {file}: {reason}.", {{"file", path}, {"reason", error.message()}}));
}

// The configuration of the saver choice: a binary property list naming the saver bundle.
Data saverConfiguration(const std::string& saverDest)
{
    // The result has the shape {module: {relative: file URL of the bundle}}, the same path of
    // members that configurationNamesVesk reads back.
    auto module = PropertyList::dictionary();
    module.mutableRoot().setMember("relative", PropertyList::string(fileURL(saverDest)));
    auto configuration = PropertyList::dictionary();
    configuration.mutableRoot().setMember("module", std::move(module));
    return configuration.toBinary();
}

bool configurationNamesVesk(PlistNode choice)
{
    // Configuration holds a whole property list serialised as data inside the store, so it needs a
    // parse of its own. Missing data, or data that does not parse, means the choice is not ours.
    const auto bytes = choice.member("Configuration").dataValue();
    if (!bytes)
        return false;
    const auto configuration = PropertyList::parse(*bytes);
    if (!configuration)
        return false;
    const auto relative = configuration->root().member("module").member("relative").stringValue();
    // Only part of the URL has to match, so a saver installed in another folder still counts.
    return relative && relative->find("vesk.saver") != std::string::npos;
}

// Puts a copy of the node into every slot of the store; returns how many slots there are.
std::int64_t setEverySlot(PropertyList& store, const PropertyList& node)
{
    // Counts slots, not spaces: a system default plus one space with a default and two displays
    // gives 1 + 1 + 2 = 4.
    std::int64_t count = 0;
    const auto setIdle = [&](MutablePlistNode slot) {
        // Each slot gets a copy of its own, which leaves the node whole for the next slot.
        slot.setMember("Idle", PropertyList::copyOf(node.root()));
        ++count;
    };
    auto root = store.mutableRoot();
    // A slot is a dictionary that is already there. One that is missing or of another type is
    // passed over, never created.
    if (const auto systemDefault = root.member("SystemDefault"); isDictionary(systemDefault.view()))
        setIdle(systemDefault);
    const auto spaces = root.member("Spaces");
    if (!isDictionary(spaces.view()))
        return count;
    for (const auto& spaceID : spaces.view().memberKeys()) {
        const auto space = spaces.member(spaceID);
        if (!isDictionary(space.view()))
            continue;
        if (const auto spaceDefault = space.member("Default"); isDictionary(spaceDefault.view()))
            setIdle(spaceDefault);
        const auto displays = space.member("Displays");
        // Ends the work on this space only; its default has been set by now and the loop goes on
        // to the next space.
        if (!isDictionary(displays.view()))
            continue;
        for (const auto& displayID : displays.view().memberKeys()) {
            if (const auto display = displays.member(displayID); isDictionary(display.view()))
                setIdle(display);
        }
    }
    return count;
}

std::int64_t countVeskSlots(PlistNode root)
{
    // Must visit the same slots as setEverySlot. An Idle that is absent or no dictionary adds
    // nothing, because isVesk turns it down.
    std::int64_t count = WallpaperStore::isVesk(root.member("SystemDefault").member("Idle")) ? 1 : 0;
    const auto spaces = root.member("Spaces");
    for (const auto& spaceID : spaces.memberKeys()) {
        const auto space = spaces.member(spaceID);
        if (!isDictionary(space))
            continue;
        if (WallpaperStore::isVesk(space.member("Default").member("Idle")))
            ++count;
        const auto displays = space.member("Displays");
        for (const auto& displayID : displays.memberKeys()) {
            if (const auto display = displays.member(displayID);
                isDictionary(display) && WallpaperStore::isVesk(display.member("Idle")))
                ++count;
        }
    }
    return count;
}

}  // namespace

std::int64_t WallpaperStore::rewriteWallpaperStore()
{
    Data bytes;
    if (!readStore(m_paths.storePath, bytes))
        return 0;
    // Comes before the parse, so a store that proves malformed has been backed up too.
    Backups::write(m_paths.backupFolder, "wallpaper-store-backup-", ".plist", bytes, m_clock);

    auto store = PropertyList::parse(bytes);
    if (!store)
        throw InstallerError(tr(notAPropertyListMessage));
    // A list that parses but has, say, an array at its root gets an error code of its own, which
    // lets a caller tell it from a parse failure.
    if (!isDictionary(store->root())) {
        throw InstallerError(
            tr("Couldn't read the screensaver settings file of the wallpaper store."), InstallerError::storeNotDictionary);
    }

    const auto existingIdle = store->root().member("SystemDefault").member("Idle");
    // When the system default already chooses the saver, its node is copied to the other slots
    // with its dates and other members kept; otherwise a fresh node is made.
    const auto node = isDictionary(existingIdle) && isVesk(existingIdle) ? PropertyList::copyOf(existingIdle) : veskIdleNode();
    const std::int64_t count = setEverySlot(*store, node);

    // The conversion is checked before the file is opened for writing, so the old store is still
    // in place if this throws.
    const auto rewritten = store->toBinaryThatReadsBack();
    if (!rewritten)
        throw InstallerError(trFormat("Couldn't write {file}: its text cannot be written in binary form without changing it.",
            {{"file", m_paths.storePath}}));
    if (const auto error = Files::writeAtomically(m_paths.storePath, *rewritten))
        throw InstallerError(
            trFormat("Couldn't write {file}: {reason}.", {{"file", m_paths.storePath}, {"reason", error.message()}}));
    // Also 0 for a store without a single slot, which by now has been backed up and rewritten all
    // the same.
    return count;
}

std::int64_t WallpaperStore::veskSlotCount() const
{
    Data bytes;
    // A set error code means the read failed; an absent file and an unreadable one both count as
    // no slots.
    if (Files::readRegular(m_paths.storePath, PropertyList::maxBytes, bytes))
        return 0;
    const auto store = PropertyList::parse(bytes);
    if (!store || !isDictionary(store->root()))
        return 0;
    return countVeskSlots(store->root());
}

PropertyList WallpaperStore::veskIdleNode() const
{
    // Built from the inside out: each finished part is moved into its parent and cannot be changed
    // through its old variable afterwards.
    auto choice = PropertyList::dictionary();
    choice.mutableRoot().setMember("Provider", PropertyList::string("com.apple.wallpaper.choice.screen-saver"));
    choice.mutableRoot().setMember("Files", PropertyList::array());
    choice.mutableRoot().setMember("Configuration", PropertyList::data(saverConfiguration(m_paths.saverDest)));
    auto choices = PropertyList::array();
    choices.mutableRoot().append(std::move(choice));

    auto content = PropertyList::dictionary();
    content.mutableRoot().setMember("Choices", std::move(choices));
    content.mutableRoot().setMember("Shuffle", PropertyList::string("$null"));

    // Read once, so that LastSet and LastUse are equal.
    const double now = m_clock.now();
    auto node = PropertyList::dictionary();
    node.mutableRoot().setMember("Content", std::move(content));
    node.mutableRoot().setMember("LastSet", PropertyList::date(now));
    node.mutableRoot().setMember("LastUse", PropertyList::date(now));
    return node;
}

bool WallpaperStore::isVesk(PlistNode node)
{
    if (!isDictionary(node) || node.size() == 0)
        return false;
    const auto choices = node.member("Content").member("Choices");
    if (!isDictionary(node.member("Content")) || choices.type() != PlistNode::Type::Array)
        return false;
    // Goes through the whole array before looking for the saver: one item that is no dictionary
    // rules the node out, even if another item names the saver.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (!isDictionary(choices.item(i)))
            return false;
    }
    // One match among several choices is enough; an empty array falls through to false.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (configurationNamesVesk(choices.item(i)))
            return true;
    }
    return false;
}

}  // namespace vesk
