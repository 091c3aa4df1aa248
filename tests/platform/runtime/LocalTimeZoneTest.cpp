/*
 * Checks which file the local time zone is read from and that a reload takes up a file that was
 * replaced, removed or put back. TZ and the zone file are set up by scoped helpers. The offsets
 * are read from the process, so they show what reload did to its time zone.
 */
#include "platform/runtime/LocalTimeZone.h"

#include "support/ScopedEnvironment.h"
#include "support/ZoneFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

struct ZoneFileCase {
    const char* name;
    std::optional<std::string> tz;
    std::string file;
};

class ZoneFileOfTZ : public testing::TestWithParam<ZoneFileCase> {};

TEST_P(ZoneFileOfTZ, IsTheFileTZNamesElseTheSystems)
{
    const test::ScopedEnvironment tz {"TZ", GetParam().tz};
    EXPECT_EQ(LocalTimeZone::zoneFile(), GetParam().file);
}

// A path starting with a slash names the file, with or without a colon before it. A zone name, a
// rule, an empty value or a lone colon falls back to the system's file.
INSTANTIATE_TEST_SUITE_P(Values, ZoneFileOfTZ,
    testing::Values(ZoneFileCase {"unset", std::nullopt, "/etc/localtime"},
        ZoneFileCase {"colonAndPath", ":/run/zone/localtime", "/run/zone/localtime"},
        ZoneFileCase {"path", "/run/zone/localtime", "/run/zone/localtime"},
        ZoneFileCase {"zoneName", "Europe/Oslo", "/etc/localtime"}, ZoneFileCase {"rule", "CET-1", "/etc/localtime"},
        ZoneFileCase {"empty", "", "/etc/localtime"}, ZoneFileCase {"colonOnly", ":", "/etc/localtime"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReplacedZoneFile : public testing::TestWithParam<bool> {};

TEST_P(ReplacedZoneFile, IsTakenUpOnReload)
{
    const test::ZoneFile zone("Europe/Oslo", GetParam());
    LocalTimeZone local;
    // Oslo's standard offset is 1, New York's -5 and Kolkata's 5.5, so each replacement shows in
    // the number.
    ASSERT_EQ(test::ZoneFile::offsetHours(), 1);

    zone.replaceWith("America/New_York");
    local.reload();
    EXPECT_EQ(test::ZoneFile::offsetHours(), -5);
    local.reload();
    EXPECT_EQ(test::ZoneFile::offsetHours(), -5) << "an unchanged file keeps its zone";

    zone.replaceWith("Asia/Kolkata");
    local.reload();
    EXPECT_EQ(test::ZoneFile::offsetHours(), 5.5);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutColon, ReplacedZoneFile, testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "colon" : "path"); });

TEST(LocalTimeZone, ARemovedZoneFileReadsAsUTCAndItsReturnIsTakenUp)
{
    const test::ZoneFile zone("Europe/Oslo");
    LocalTimeZone local;
    std::filesystem::remove(LocalTimeZone::zoneFile());
    local.reload();
    EXPECT_EQ(test::ZoneFile::offsetHours(), 0);

    zone.replaceWith("America/New_York");
    // The missing file must not stop later reloads from looking again.
    local.reload();
    EXPECT_EQ(test::ZoneFile::offsetHours(), -5);
}

}  // namespace
}  // namespace vesk
