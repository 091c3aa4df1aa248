/*
 * Follows include directives depth first from one file and reports each path that ends at a
 * forbidden header. violations starts the chain and the visited set with the file itself, and
 * collect resolves each directive, then reports it, descends into it or passes over it. Both
 * containers are shared through the recursion: the chain grows and shrinks with the depth, while
 * the visited set only grows.
 */
#include "rules/IncludeRule.h"

#include <fstream>
#include <regex>

namespace vesk::test {

namespace {

bool isQtHeader(const std::string& header)
{
    // <QString>, <QtCore/QString>, and the lower-case forms such as <qglobal.h>.
    static const std::regex qt(R"(^(Q[A-Za-z0-9_]*(/.*)?|q[a-z0-9_]*\.h)$)");
    // The whole name has to match, so <queue> is no Qt header: it begins with q but lacks the ".h"
    // of the lower-case form.
    return std::regex_match(header, qt);
}

bool isLibraryHeader(const std::string& header)
{
    static const std::regex library(R"(^(curl/.*|sqlite3(ext)?\.h|plist/.*|wayland-.*\.h|.*-client-protocol\.h)$)");
    return std::regex_match(header, library);
}

}  // namespace

// The root is made canonical because isForbidden takes canonical header paths relative to it; with
// a symbolic link in the root, the "platform/qt/" prefix would not appear.
IncludeRule::IncludeRule(const std::filesystem::path& sourceRoot)
    : m_sourceRoot(std::filesystem::weakly_canonical(sourceRoot))
{}

std::vector<std::vector<std::string>> IncludeRule::violations(
    const std::filesystem::path& file, QtLayer qtLayer, Libraries libraries) const
{
    std::vector<std::string> chain {file.string()};
    std::set<std::filesystem::path> visited {std::filesystem::weakly_canonical(file)};
    std::vector<std::vector<std::string>> found;
    collect(file, {qtLayer, libraries}, chain, visited, found);
    return found;
}

std::vector<IncludeRule::Include> IncludeRule::includesOf(const std::filesystem::path& file)
{
    // Anchored at the line's start, so a header named after // doesn't count. Conditions aren't
    // evaluated: an include inside any #if branch is collected.
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    std::ifstream input(file);
    std::string line;
    std::smatch match;
    while (std::getline(input, line)) {
        if (std::regex_search(line, match, directive))
            includes.push_back({match[2].str(), match[1].str() == "\""});
    }
    return includes;
}

std::filesystem::path IncludeRule::projectHeader(const std::filesystem::path& includer, const Include& include) const
{
    // A quoted name is looked up beside the includer first, as compilers do, and then under the
    // source root; a bracketed one only under the root.
    if (include.quoted) {
        const auto beside = includer.parent_path() / include.header;
        if (std::filesystem::is_regular_file(beside))
            return std::filesystem::weakly_canonical(beside);
    }
    const auto inSources = m_sourceRoot / include.header;
    if (std::filesystem::is_regular_file(inSources))
        return std::filesystem::weakly_canonical(inSources);
    return {};
}

bool IncludeRule::isForbidden(const Include& include, const std::filesystem::path& header, Allowance allowance) const
{
    // An empty path means the header isn't the project's own. The allowance isn't consulted here,
    // so even an entry point may not reach Qt.
    if (header.empty() && isQtHeader(include.header))
        return true;
    if (header.empty() && allowance.libraries == Libraries::Forbidden && isLibraryHeader(include.header))
        return true;
    // A project header is judged by where it lies, not by how it was written: "QtClean.h" included
    // from inside platform/qt still becomes "platform/qt/QtClean.h".
    const auto name = header.empty() ? include.header : header.lexically_relative(m_sourceRoot).string();
    return allowance.qtLayer == QtLayer::Forbidden && name.starts_with("platform/qt/");
}

void IncludeRule::collect(const std::filesystem::path& file, Allowance allowance, std::vector<std::string>& chain,
    std::set<std::filesystem::path>& visited, std::vector<std::vector<std::string>>& found) const
{
    for (const auto& include : includesOf(file)) {
        chain.push_back(include.header);
        const auto header = projectHeader(file, include);
        // This comes before the visited check, so a forbidden header is reported for each file
        // that includes it and is never entered. The visited set also ends cycles of headers.
        if (isForbidden(include, header, allowance))
            found.push_back(chain);
        else if (!header.empty() && visited.insert(header).second)
            collect(header, allowance, chain, visited, found);
        // Restores the chain for the next include of the same file; without it, siblings would
        // show up as steps on the way.
        chain.pop_back();
    }
}

}  // namespace vesk::test
