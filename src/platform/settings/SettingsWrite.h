#pragma once

#include <string>
#include <utility>

namespace vesk {

// What became of one write or removal of a settings suite: stored where every process reads
// it, or not, with the reason. A value the suite keeps only in this process's memory is not
// stored.
class [[nodiscard]] SettingsWrite {
public:
    [[nodiscard]] static SettingsWrite stored() { return SettingsWrite(std::string()); }
    [[nodiscard]] static SettingsWrite notStored(std::string reason)
    {
        return SettingsWrite(reason.empty() ? std::string("the value was not stored") : std::move(reason));
    }

    [[nodiscard]] bool isStored() const { return m_reason.empty(); }
    explicit operator bool() const { return isStored(); }
    // Why it was not stored, one line; empty when it was.
    [[nodiscard]] const std::string& reason() const { return m_reason; }

private:
    explicit SettingsWrite(std::string reason)
        : m_reason(std::move(reason))
    {}

    std::string m_reason;
};

}  // namespace vesk
