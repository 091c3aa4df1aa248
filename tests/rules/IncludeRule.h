#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vesk::test {

// Whether a file may include our Qt layer (platform/qt/...). Its headers are free to include Qt,
// so only a program's entry point, which picks the layer's implementations, may use it.
enum class QtLayer { Forbidden, Allowed };
// Whether a file may include curl, SQLite, libplist or libwayland: the platform's rooms are built on them.
enum class Libraries { Forbidden, Allowed };

// The saver and the installer see only our own layer: no Qt, curl, SQLite, libplist or Wayland header may
// reach them, neither directly nor through one of the project's headers. The platform's rooms
// outside platform/qt reach no Qt header either.
class IncludeRule {
public:
    explicit IncludeRule(const std::filesystem::path& sourceRoot);

    // Each forbidden header that `file` reaches, as the chain of includes from `file` to it.
    [[nodiscard]] std::vector<std::vector<std::string>> violations(const std::filesystem::path& file,
        QtLayer qtLayer = QtLayer::Forbidden, Libraries libraries = Libraries::Forbidden) const;

private:
    struct Allowance {
        QtLayer qtLayer;
        Libraries libraries;
    };
    struct Include {
        std::string header;  // as written between the quotes or brackets
        bool quoted = false;
    };

    [[nodiscard]] static std::vector<Include> includesOf(const std::filesystem::path& file);
    // The project's file that `include` names, or an empty path for a header from outside.
    [[nodiscard]] std::filesystem::path projectHeader(const std::filesystem::path& includer, const Include& include) const;
    [[nodiscard]] bool isForbidden(const Include& include, const std::filesystem::path& header, Allowance allowance) const;
    void collect(const std::filesystem::path& file, Allowance allowance, std::vector<std::string>& chain,
        std::set<std::filesystem::path>& visited, std::vector<std::vector<std::string>>& found) const;

    std::filesystem::path m_sourceRoot;
};

}  // namespace vesk::test
