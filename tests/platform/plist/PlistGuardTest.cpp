/*
 * Runs byte sequences through the check that stands in front of libplist and through the parser
 * behind it. Each case names the expected refusal, or none, and whether parsing then yields a
 * document, so a case fails both when bad bytes get through and when good ones are turned away.
 * Limits on depth are tried at the boundary and one step beyond. Small binary lists are written by
 * hand as objects, where the high half of the first byte gives the type and the low half the
 * length.
 */
#include "platform/plist/PlistGuard.h"

#include "platform/plist/PropertyList.h"
#include "support/ArchivedColor.h"
#include "support/HostilePlists.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vesk {
namespace {

using Refusal = PlistGuard::Refusal;
using namespace test::HostilePlists;

struct GuardCase {
    const char* name;
    std::function<Data()> bytes;
    // Empty when the guard must let the bytes pass.
    std::optional<Refusal> refusal;
    bool parses;  // what libplist makes of the bytes when the guard lets them pass
};

// Plain conversion to bytes with no check that the text is XML; the case with only a binary header
// uses it as well.
Data xml(const std::string& text)
{
    return bytesOf(text);
}

// Leaves the plist element open, so whoever appends to it must also close it.
const std::string xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";

class PlistGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(PlistGuardTest, RefusesWhatLibplistCannotTakeAndPassesTheRest)
{
    const Data bytes = GetParam().bytes();

    // The limit is passed explicitly, so a refusal for size cannot come from a smaller one.
    EXPECT_EQ(PlistGuard::refusalOf(bytes, PropertyList::maxBytes), GetParam().refusal);
    EXPECT_EQ(PropertyList::parse(bytes).has_value(), GetParam().parses);
}

// Texts with a NUL are built with an explicit length, since a std::string made from a bare literal
// would stop at the NUL. The cases use maxDepth and maxNodes and not fixed numbers, so they follow
// when those limits change.
INSTANTIATE_TEST_SUITE_P(Bytes, PlistGuardTest,
    testing::Values(GuardCase {"ArchiveOfAUtf16TextHoldingNul", nulTextArchive, Refusal::NulInText, false},
        GuardCase {"StoreWithAKeyHoldingNul", storeWithNulKey, Refusal::NulInText, false},
        GuardCase {"AsciiTextHoldingNul",
            [] {
                // 0x53 is an ASCII text of three characters, the middle one being the NUL.
                return binaryPlist({{0x53, 'x', 0, 'y'}});
            },
            Refusal::NulInText, false},
        GuardCase {
            "XmlTextHoldingNul", [] { return xml(xmlDictionary("key", std::string("x\0y", 3))); }, Refusal::NulInText, false},
        GuardCase {"XmlKeyHoldingNul", [] { return xml(xmlDictionary(std::string("k\0", 2), "x")); }, Refusal::NulInText, false},
        GuardCase {"Utf16TextWithoutNul",
            [] {
                // 0x61 is a UTF-16 text of one unit, 0x00E9, which is é. Its zero byte is only
                // half a unit, so a search for zero bytes would wrongly refuse it.
                return binaryPlist({{0x61, 0x00, 0xE9}});
            },
            std::nullopt, true},
        GuardCase {"SharedReferencesExpandingToBillions", [] { return sharedReferenceBomb(26); }, Refusal::TooManyNodes, false},
        GuardCase {"SharedReferencesExpandingToFewNodes", [] { return sharedReferenceBomb(12); }, std::nullopt, true},
        // Half a million alike nodes took libplist's binary writer 15 s to write back.
        GuardCase {"SharedReferencesSlowToWriteBack", [] { return sharedReferenceBomb(18); }, Refusal::TooManyNodes, false},
        GuardCase {"BinaryNested100000Deep", [] { return nestedBinaryArrays(100'000); }, Refusal::TooDeep, false},
        GuardCase {"BinaryNestedOneBeyondTheLimit", [] { return nestedBinaryArrays(PlistGuard::maxDepth + 1); }, Refusal::TooDeep,
            false},
        GuardCase {"BinaryNestedToTheLimit", [] { return nestedBinaryArrays(PlistGuard::maxDepth); }, std::nullopt, true},
        GuardCase {"XmlNested100000Deep", [] { return xml(nestedXmlArrays(100'000)); }, Refusal::TooDeep, false},
        // The <plist> element is one level of its own.
        GuardCase {
            "XmlNestedOneBeyondTheLimit", [] { return xml(nestedXmlArrays(PlistGuard::maxDepth)); }, Refusal::TooDeep, false},
        GuardCase {"XmlNestedToTheLimit", [] { return xml(nestedXmlArrays(PlistGuard::maxDepth - 1)); }, std::nullopt, true},
        GuardCase {"XmlWithMoreElementsThanNodesAllowed",
            [] {
                // The loop alone adds maxNodes elements, and the array around them takes the count
                // over the limit.
                std::string text = xmlHeader + "<array>";
                for (std::size_t i = 0; i < PlistGuard::maxNodes; ++i)
                    text += "<true/>";
                return xml(text + "</array></plist>");
            },
            Refusal::TooManyNodes, false},
        GuardCase {"XmlWhoseCommentsDocumentTypeAndCdataHoldMarkup",
            [] {
                // The array tags inside the entity, the comment and the CDATA section are text,
                // not elements. Counting them would give five arrays that never close.
                return xml("<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY x \"<array>\"> ]>\n<plist><!-- <array><array> -->"
                           "<dict><key>a</key><string><![CDATA[<array><array>]]></string><key>b</key><array/></dict></plist>");
            },
            std::nullopt, true},
        GuardCase {"ArchivedColour", [] { return test::archivedColor("NSRGB", "1 0 0 1", 1); }, std::nullopt, true},
        GuardCase {"ReferenceToItself",
            [] {
                // 0xA1 is an array with one reference, here to object 0, the array itself.
                // Following it would never end.
                return binaryPlist({{0xA1, 0x00}});
            },
            Refusal::Malformed, false},
        GuardCase {"ReferenceBackToAnAncestor",
            [] {
                // Object 0 refers to object 1, which refers back to object 0, so the loop shows
                // only after two steps.
                return binaryPlist({{0xA1, 0x01}, {0xA1, 0x00}});
            },
            Refusal::Malformed, false},
        GuardCase {"ReferenceBeyondTheObjects",
            [] {
                // The reference names object 5, but there is only object 0.
                return binaryPlist({{0xA1, 0x05}});
            },
            Refusal::Malformed, false},
        GuardCase {"TextLongerThanTheObjects",
            [] {
                // 0x5E announces 14 characters and one follows.
                return binaryPlist({{0x5E, 'x'}});
            },
            Refusal::Malformed, false},
        GuardCase {"LengthFieldThatIsNoInteger",
            [] {
                // The low half F means that the length follows as an integer object, but 0x50
                // marks an empty text.
                return binaryPlist({{0x5F, 0x50, 'x'}});
            },
            Refusal::Malformed, false},
        GuardCase {"UnknownMarker", [] { return binaryPlist({{0x70}}); }, Refusal::Malformed, false},
        GuardCase {"OnlyAHeader", [] { return xml("bplist00"); }, Refusal::Malformed, false},
        GuardCase {"TrailerClaimingMoreObjectsThanItsTableHolds",
            [] {
                Data bytes = binaryPlist({{0x08}});
                // The trailer's object count is a big-endian number of eight bytes that ends 17
                // bytes before the end of the data. This sets its lowest byte, so the count says
                // two while there is one object.
                bytes[bytes.size() - 17] = 2;
                return bytes;
            },
            Refusal::Malformed, false},
        GuardCase {"TrailerWithAnOffsetTableInsideTheHeader",
            [] {
                Data bytes = binaryPlist({{0x08}});
                // The last eight bytes hold the position of the offset table. Position 3 lies
                // within the eight bytes of "bplist00".
                bytes.back() = 3;
                return bytes;
            },
            Refusal::Malformed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlistGuardSizeTest, MoreBytesThanTheCallerAllowsAreRefused)
{
    const Data archive = test::archivedColor("NSRGB", "1 0 0 1", 1);

    // The limit is inclusive: an archive of exactly that size passes, and one byte less is too
    // little. The parser applies a limit given by its caller in the same way.
    EXPECT_EQ(PlistGuard::refusalOf(archive, archive.size() - 1), Refusal::TooLarge);
    EXPECT_EQ(PlistGuard::refusalOf(archive, archive.size()), std::nullopt);
    EXPECT_FALSE(PropertyList::parse(archive, archive.size() - 1));
}

}  // namespace
}  // namespace vesk
