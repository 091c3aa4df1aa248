#pragma once

#include <optional>

namespace vesk {

// What a temperature fetch delivers: a fresh value, "unchanged" (what the caller shows is
// still current), or failed.
class Outcome {
public:
    enum class Kind { Value, Unchanged, Failed };

    [[nodiscard]] static Outcome value(double temperature) { return Outcome(Kind::Value, temperature); }
    [[nodiscard]] static Outcome unchanged() { return Outcome(Kind::Unchanged, 0); }
    [[nodiscard]] static Outcome failed() { return Outcome(Kind::Failed, 0); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Degrees in the unit that was asked for, with all its digits; only for a value.
    [[nodiscard]] std::optional<double> temperature() const
    {
        return m_kind == Kind::Value ? std::optional(m_temperature) : std::nullopt;
    }

    friend bool operator==(const Outcome&, const Outcome&) = default;

private:
    Outcome(Kind kind, double temperature)
        : m_kind(kind)
        , m_temperature(temperature)
    {}

    Kind m_kind;
    double m_temperature;
};

}  // namespace vesk
