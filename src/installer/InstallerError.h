#pragma once

#include <stdexcept>
#include <string>

namespace vesk {

// A failure that ends the installation; what() is the text shown to the user.
class InstallerError : public std::runtime_error {
public:
    // The installer's own failures (error domain app.vesk.installer); failures of files and
    // property lists carry `other`.
    enum Code { other = 0, saverMissing = 1, storeNotDictionary = 2 };

    explicit InstallerError(const std::string& description, Code code = other)
        : std::runtime_error(description)
        , m_code(code)
    {}

    [[nodiscard]] Code code() const { return m_code; }

private:
    Code m_code = other;
};

}  // namespace vesk
