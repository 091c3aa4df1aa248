/*
 * Reads, writes and deletes single settings of a suite from the command line. The arguments are
 * first split into a suite name and plain words, and the verb and the number of words then choose
 * the action. Values to be written are checked against the known settings before the suite is
 * opened. A change that succeeded is announced through the notification center, while reading
 * posts nothing. Status 0 means done, 1 that the store or the key failed, and 2 that the command
 * line was wrong.
 */
#include "cli/DefaultsCommand.h"

#include "platform/runtime/Translation.h"
#include "platform/values/Color.h"
#include "platform/runtime/DistributedNotificationCenter.h"
#include "platform/settings/SettingsSuite.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/settings/SettingsKeys.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <strings.h>

namespace vesk {

namespace {

constexpr const char* usage
    = "usage: vesk defaults [--suite NAME] read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY";

struct Invocation {
    // Applies when no --suite is given.
    std::string suite = SettingsDomain::suiteName;
    std::vector<std::string> words;
};

// Takes --suite and its name out wherever they stand and keeps the other words in order: "read
// --suite test KEY" leaves "read" and "KEY". With several --suite options the last one holds.
std::optional<Invocation> parseInvocation(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--suite") {
            invocation.words.push_back(arguments[i]);
            continue;
        }
        // A suite is a file in the settings folder; a name that is no plain file name is wrong.
        if (i + 1 >= arguments.size() || !isPlainSuiteName(arguments[i + 1]))
            return std::nullopt;
        // The increment steps over the name, so it is not taken for a word as well.
        invocation.suite = arguments[++i];
    }
    return invocation;
}

// The words match the type options of write, apart from "colour", whose values are written with
// -string.
const char* kindWord(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Bool: return "bool";
    case SettingKind::Double: return "float";
    case SettingKind::Text: return "string";
    case SettingKind::Colour: return "colour";
    }
    return "string";
}

// Without a given precision, to_chars writes the shortest text that reads back as the same double,
// so 0.1 prints as "0.1". 32 characters hold the longest such text, and since no terminator is
// written, the string is built from the end pointer.
std::string numberText(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Picks the text by the type the variant holds. What is left after the named types is raw bytes,
// shown as hex in angle brackets: the bytes 15 and 160 give "<0fa0>".
std::string valueText(const SettingsValue& value)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, double>)
                return numberText(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else {
                static constexpr char digits[] = "0123456789abcdef";
                std::string hex = "<";
                for (std::uint8_t byte : v) {
                    // High half first, so each byte takes exactly two digits.
                    hex += digits[byte >> 4];
                    hex += digits[byte & 0xF];
                }
                return hex + ">";
            }
        },
        value);
}

// A store that could not be read is said to be so, never shown as one without values.
int cannotRead(const SettingsSuite& suite, std::ostream& err)
{
    err << "vesk: " << trFormat("cannot read the settings: {reason}", {{"reason", *suite.readFailure()}}) << '\n';
    return 1;
}

// Lists the known settings first, in the order of their definitions, stored or not. Stored keys
// that have no definition follow, so a value the saver does not know is still visible.
std::string listing(const SettingsSuite& suite)
{
    std::ostringstream out;
    std::set<std::string> listed;
    for (const auto& setting : allSettings()) {
        listed.insert(setting.key);
        out << setting.key << " (" << kindWord(setting.kind) << ") = ";
        // A stored value goes before the default, and the mark "(default)" tells that nothing is
        // stored.
        if (const auto value = suite.object(setting.key))
            out << valueText(*value) << '\n';
        else if (setting.defaultValue)
            out << valueText(*setting.defaultValue) << " (default)\n";
        else
            out << "(absent)\n";
    }
    // Keys printed by the first loop are skipped. The kind comes from the stored value here, as
    // there is no definition to ask.
    for (const auto& stored : suite.keys()) {
        if (listed.count(stored))
            continue;
        const auto value = suite.object(stored);
        if (value)
            out << stored << " (" << kindName(kindOf(*value)) << ") = " << valueText(*value) << '\n';
    }
    return out.str();
}

int readAll(const SettingsSuite& suite, std::ostream& out, std::ostream& err)
{
    // The listing is built in full before the failure is asked for, because it is the reading that
    // can fail. Nothing has been printed by then, so a failure leaves no partial list on `out`.
    const std::string text = listing(suite);
    if (suite.readFailure())
        return cannotRead(suite, err);
    out << text;
    return 0;
}

int readOne(const SettingsSuite& suite, const std::string& key, std::ostream& out, std::ostream& err)
{
    const auto value = suite.object(key);
    // An unreadable store also gives no value, so this must be asked before the key is called
    // missing.
    if (suite.readFailure())
        return cannotRead(suite, err);
    if (!value) {
        err << trFormat("no such key: {key}", {{"key", key}}) << '\n';
        return 1;
    }
    out << valueText(*value) << '\n';
    return 0;
}

// Case does not matter, so "YES" and "True" hold. Other words, such as "on", give nothing rather
// than false.
std::optional<bool> parseBool(const std::string& text)
{
    for (const char* yes : {"yes", "true", "1"}) {
        if (strcasecmp(text.c_str(), yes) == 0)
            return true;
    }
    for (const char* no : {"no", "false", "0"}) {
        if (strcasecmp(text.c_str(), no) == 0)
            return false;
    }
    return std::nullopt;
}

// The text must be a number from its first to its last character. Read as an integer, "3.5" stops
// at the point and is refused, and a number too large for the type is refused through the error
// code.
template<typename Number>
std::optional<Number> parseNumber(const std::string& text)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars accepts "inf" and "nan" as floating-point text, and neither is let through as
        // a setting.
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

// An unknown type option and a text that does not fit its type both end at the last return, which
// the caller answers with the usage text. -string takes any text, even an empty one.
std::optional<SettingsValue> parseValue(const std::string& type, const std::string& text)
{
    if (type == "-bool") {
        if (const auto flag = parseBool(text))
            return SettingsValue(*flag);
    } else if (type == "-int") {
        if (const auto integer = parseNumber<std::int64_t>(text))
            return SettingsValue(*integer);
    } else if (type == "-float") {
        if (const auto number = parseNumber<double>(text))
            return SettingsValue(*number);
    } else if (type == "-string") {
        return SettingsValue(text);
    }
    return std::nullopt;
}

bool isRequestPolicyKey(const std::string& key)
{
    // rfind from position 0 only tests the start of the key. The size check demands at least one
    // more character, so the bare prefix is no key.
    return key.rfind(requestPolicyKeyPrefix, 0) == 0 && key.size() > std::string_view(requestPolicyKeyPrefix).size();
}

// A known key takes only values of its own kind; a colour must be hex text the saver can read.
bool fitsKey(const std::string& key, const SettingsValue& value)
{
    // A key without a definition is refused unless it is a request policy key, so a misspelt name
    // is not stored. Policy keys take a value of any kind.
    const SettingDefinition* setting = findSetting(key);
    if (!setting)
        return isRequestPolicyKey(key);
    if (!kindAcceptsStorage(setting->kind, kindOf(value)))
        return false;
    // Stays null if the value is no text, and a colour is then refused before fromHex is asked.
    const auto* text = std::get_if<std::string>(&value);
    return setting->kind != SettingKind::Colour || (text && Color::fromHex(*text));
}

// Status 2 sets a wrong command line apart from a failed one, which gives 1.
int usageError(std::ostream& err)
{
    err << usage << '\n';
    return 2;
}

// Running savers reload only after a change that every process can read.
int reportWrite(
    const SettingsWrite& write, const std::string& key, std::ostream& err, DistributedNotificationCenter& notifications)
{
    // A failed write ends here without a notification, since there is nothing new to reload.
    if (!write) {
        err << "vesk: " << trFormat("{key} was not stored: {reason}", {{"key", key}, {"reason", write.reason()}}) << '\n';
        return 1;
    }
    notifications.post(SettingsDomain::settingsChangedNotification);
    return 0;
}

}  // namespace

int runDefaultsCommand(
    const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, DistributedNotificationCenter& notifications)
{
    // A verb with the wrong number of words matches none of the branches below and reaches the
    // usage error at the end, like an unknown verb.
    const auto invocation = parseInvocation(arguments);
    if (!invocation || invocation->words.empty())
        return usageError(err);
    const auto& words = invocation->words;
    const std::string& verb = words[0];

    if (verb == "read" && words.size() <= 2) {
        const auto suite = openSettingsSuite(invocation->suite, commandBusyTimeout);
        return words.size() == 1 ? readAll(*suite, out, err) : readOne(*suite, words[1], out, err);
    }
    if (verb == "write" && words.size() == 4) {
        // Checked before the suite is opened, so a wrong value leaves the store untouched.
        const auto value = parseValue(words[2], words[3]);
        if (!value || !fitsKey(words[1], *value))
            return usageError(err);
        const auto suite = openSettingsSuite(invocation->suite, commandBusyTimeout);
        const SettingsWrite write = suite->set(words[1], *value);
        // Comes before the notification that reportWrite posts, so that a saver reloading on it
        // finds the change.
        suite->synchronize();
        return reportWrite(write, words[1], err, notifications);
    }
    if (verb == "delete" && words.size() == 2) {
        const auto suite = openSettingsSuite(invocation->suite, commandBusyTimeout);
        // False can mean a missing key or a store that could not be read, so the read failure is
        // asked for next. Only a key that is really stored is removed and announced.
        const bool stored = suite->hasObject(words[1]);
        if (suite->readFailure())
            return cannotRead(*suite, err);
        if (!stored) {
            err << trFormat("no such key: {key}", {{"key", words[1]}}) << '\n';
            return 1;
        }
        const SettingsWrite removal = suite->remove(words[1]);
        suite->synchronize();
        return reportWrite(removal, words[1], err, notifications);
    }
    return usageError(err);
}

}  // namespace vesk
