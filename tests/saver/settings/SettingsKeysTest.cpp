/*
 * Checks the rule for which stored kinds a setting's kind accepts, then holds the defaults to it.
 * The first test pins kindAcceptsStorage for every pairing in its tables, so the second can use it
 * to judge the defaults. The last looks up defaults by key and expects a null pointer where there
 * is none.
 */
#include "saver/settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vesk {
namespace {

TEST(SettingsKeys, EachKeyKindAcceptsOnlyItsStorageKinds)
{
    const struct {
        SettingKind kind;
        std::set<SettingsKind> accepted;
    } rows[] = {
        {SettingKind::Bool, {SettingsKind::Bool}},
        {SettingKind::Double, {SettingsKind::Double, SettingsKind::Integer}},
        {SettingKind::Text, {SettingsKind::Text}},
        {SettingKind::Colour, {SettingsKind::Text}},
    };
    const SettingsKind storageKinds[]
        = {SettingsKind::Bool, SettingsKind::Integer, SettingsKind::Double, SettingsKind::Text, SettingsKind::Data};
    for (const auto& row : rows) {
        // Every pair is tried, so accepting too much fails as well as accepting too little: Data
        // is in no row's set and must be refused four times.
        for (const SettingsKind storage : storageKinds)
            EXPECT_EQ(kindAcceptsStorage(row.kind, storage), row.accepted.count(storage) == 1)
                << static_cast<int>(row.kind) << " stored as " << kindName(storage);
    }
}

TEST(SettingsKeys, EveryDefaultIsStoredAsItsKeysKind)
{
    for (const auto& setting : allSettings()) {
        // A setting may have no default.
        if (!setting.defaultValue)
            continue;
        EXPECT_TRUE(kindAcceptsStorage(setting.kind, kindOf(*setting.defaultValue))) << setting.key;
    }
}

TEST(SettingsKeys, DefaultsAreFoundByKey)
{
    // ASSERT ends the test on null, before the next line dereferences the pointer.
    ASSERT_NE(settingDefault(key::burnInDrift), nullptr);
    EXPECT_EQ(*settingDefault(key::burnInDrift), SettingsValue(true));
    ASSERT_NE(settingDefault(key::bgColor), nullptr);
    EXPECT_EQ(*settingDefault(key::bgColor), SettingsValue(std::string("#FF000000")));
    EXPECT_EQ(settingDefault(key::useFahrenheit), nullptr);
    EXPECT_EQ(settingDefault(key::cachedTempTime), nullptr);
    EXPECT_EQ(settingDefault("vesk.http.backoff.api.met.no"), nullptr);
}

}  // namespace
}  // namespace vesk
