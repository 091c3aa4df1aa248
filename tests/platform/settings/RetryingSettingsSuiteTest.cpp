/*
 * Checks a settings suite that wraps another one and keeps the writes its store did not take.
 * Reads through the wrapper show a waiting write at once, while the store below still holds the
 * old value. The next write, or a call of storeWaiting, offers the waiting ones to the store
 * again. One test uses a real database under a write lock; the others use a store that refuses on
 * demand and records what it was asked.
 */
#include "platform/settings/RetryingSettingsSuite.h"

#include "platform/settings/MemorySettingsSuite.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "support/SettingsSandbox.h"
#include "support/SqliteWriteLock.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr double shortBusyTimeout = 0.05;  // seconds

// A store that refuses every write while `refusing` is set, and lists the keys it was asked to
// write, in order.
class RefusingSuite final : public SettingsSuite {
public:
    [[nodiscard]] std::optional<SettingsValue> object(const std::string& key) const override { return m_values.object(key); }
    [[nodiscard]] SettingsWrite set(const std::string& key, const SettingsValue& value) override
    {
        // The key is recorded before the refusal is decided, so refused attempts show up in the
        // list as well.
        attempts.push_back(key);
        return refusing ? SettingsWrite::notStored("refused " + key) : storedAnyway(m_values.set(key, value));
    }
    [[nodiscard]] SettingsWrite remove(const std::string& key) override
    {
        attempts.push_back(key);
        return refusing ? SettingsWrite::notStored("refused " + key) : storedAnyway(m_values.remove(key));
    }
    [[nodiscard]] std::vector<std::string> keys() const override { return m_values.keys(); }
    void synchronize() override {}

    bool refusing = true;
    std::vector<std::string> attempts;

private:
    // Drops the answer of the memory suite and reports success, so once refusing is off a write
    // counts as stored whatever the memory suite says.
    static SettingsWrite storedAnyway(const SettingsWrite&) { return SettingsWrite::stored(); }

    MemorySettingsSuite m_values;
};

TEST(RetryingSettingsSuiteTest, AWriteThatWasNotStoredIsReadBackAndStoredWithTheNextWrite)
{
    test::SettingsSandbox sandbox;
    const std::string path = sandbox.suitePath("app.vesk.vesk");
    RetryingSettingsSuite suite(SqliteSettingsSuite::open(path, shortBusyTimeout));
    ASSERT_TRUE(suite.setString("displayMode", "temperature"));
    ASSERT_TRUE(suite.setDouble("cachedTempRaw", 21.5));
    // A second connection sees only what reached the file, which tells a stored value from one
    // that merely waits in the wrapper.
    auto otherProcess = SqliteSettingsSuite::open(path);
    {
        test::SqliteWriteLock otherWriter(path);
        const SettingsWrite write = suite.setString("displayMode", "clock");
        const SettingsWrite removal = suite.remove("cachedTempRaw");
        EXPECT_FALSE(write.isStored());
        EXPECT_FALSE(removal.isStored());
        EXPECT_NE(write.reason().find("database is locked"), std::string::npos) << write.reason();
        EXPECT_EQ(suite.stringForKey("displayMode"), "clock");
        EXPECT_FALSE(suite.hasObject("cachedTempRaw"));
        // The key list has to take the waiting writes into account: the waiting removal hides
        // cachedTempRaw although the file still has it.
        EXPECT_EQ(suite.keys(), std::vector<std::string> {"displayMode"});
        EXPECT_EQ(otherProcess->stringForKey("displayMode"), "temperature");
        EXPECT_EQ(otherProcess->doubleForKey("cachedTempRaw"), 21.5);
    }
    // The lock ended with the block above. This write concerns a third key, yet it must carry the
    // waiting change and the waiting removal into the file with it.
    ASSERT_TRUE(suite.setBool("ambientMode", true));
    EXPECT_EQ(otherProcess->stringForKey("displayMode"), "clock");
    EXPECT_FALSE(otherProcess->hasObject("cachedTempRaw"));
    EXPECT_TRUE(otherProcess->boolForKey("ambientMode"));
}

// While the store refuses, a write tries only what waits first and stops there: a caller waits
// for a lock at most once per write, and nothing is lost.
TEST(RetryingSettingsSuiteTest, WhileTheStoreRefusesEachWriteTriesOnceAndKeepsEverything)
{
    auto refusing = std::make_unique<RefusingSuite>();
    // Taken before the move below. The object itself stays where it is and the suite owns it, so
    // the reference holds as long as the suite lives.
    RefusingSuite& store = *refusing;
    RetryingSettingsSuite suite(std::move(refusing));

    EXPECT_EQ(suite.setString("displayMode", "clock").reason(), "refused displayMode");
    // The reason names displayMode because the waiting write is tried first and its refusal ends
    // the attempt; fontName never reaches the store here.
    EXPECT_EQ(suite.setString("fontName", "Menlo").reason(), "refused displayMode");
    // This write replaces the waiting value of the same key, so the older value is not tried
    // again. The other waiting key, fontName, goes first and is refused.
    EXPECT_EQ(suite.setString("displayMode", "alternating").reason(), "refused fontName");
    EXPECT_EQ(store.attempts, (std::vector<std::string> {"displayMode", "displayMode", "fontName"}));
    EXPECT_EQ(suite.stringForKey("displayMode"), "alternating");
    EXPECT_EQ(suite.stringForKey("fontName"), "Menlo");

    store.refusing = false;
    store.attempts.clear();
    EXPECT_TRUE(suite.remove("cachedTempRaw"));
    // Each waiting key is written once, with its latest value, before the new removal: alternating
    // reaches the store and clock never does.
    EXPECT_EQ(store.attempts, (std::vector<std::string> {"displayMode", "fontName", "cachedTempRaw"}));
    EXPECT_EQ(store.stringForKey("displayMode"), "alternating");
    EXPECT_EQ(store.stringForKey("fontName"), "Menlo");

    store.attempts.clear();
    EXPECT_TRUE(suite.setBool("ambientMode", true));
    EXPECT_EQ(store.attempts, std::vector<std::string> {"ambientMode"});
}

// Before a program ends, what waited is stored, or said not to be.
TEST(RetryingSettingsSuiteTest, WhatWaitsIsStoredOnRequestOrTheFailureSaid)
{
    auto refusing = std::make_unique<RefusingSuite>();
    RefusingSuite& store = *refusing;
    RetryingSettingsSuite suite(std::move(refusing));
    ASSERT_FALSE(suite.setBool("use24HourClock", true));
    ASSERT_FALSE(suite.setBool("ambientMode", true));

    const SettingsWrite stillRefused = suite.storeWaiting();
    store.refusing = false;
    const SettingsWrite stored = suite.storeWaiting();

    EXPECT_FALSE(stillRefused);
    // rfind with position 0 tests for a prefix. The key after it is left open, as either of the
    // two waiting writes may be tried first.
    EXPECT_EQ(stillRefused.reason().rfind("refused ", 0), 0u);
    EXPECT_TRUE(stored);
    EXPECT_EQ(store.object("use24HourClock"), SettingsValue(true));
    EXPECT_EQ(store.object("ambientMode"), SettingsValue(true));
    store.attempts.clear();
    // With nothing left waiting the call succeeds without touching the store.
    EXPECT_TRUE(suite.storeWaiting());
    EXPECT_TRUE(store.attempts.empty());
}

}  // namespace
}  // namespace vesk
