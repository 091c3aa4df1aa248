/*
 * Changes one environment variable on construction and puts its earlier state back on destruction.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

namespace vesk::test {

namespace {

void apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name))
{
    // Copied before apply() can invalidate getenv's pointer; a variable that was unset leaves
    // m_previous empty, so the destructor unsets it again.
    if (const char* previous = std::getenv(m_name.c_str()))
        m_previous = previous;
    apply(m_name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    apply(m_name, m_previous);
}

}  // namespace vesk::test
