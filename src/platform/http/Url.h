#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

using UrlQuery = std::vector<std::pair<std::string, std::string>>;

// An absolute URL as libcurl's URL parser reads it.
class Url {
public:
    // The text if libcurl accepts it as an absolute URL; the text is kept exactly as given.
    [[nodiscard]] static std::optional<Url> parse(const std::string& text);
    // `text` with `query` as its query, "name=value&..." in the given order, every name and
    // value percent-encoded by libcurl (UTF-8; a space becomes %20).
    [[nodiscard]] static std::optional<Url> withQuery(const std::string& text, const UrlQuery& query);

    [[nodiscard]] const std::string& text() const { return m_text; }
    [[nodiscard]] const std::string& scheme() const { return m_scheme; }
    // The host component exactly as the parser returns it; empty when the URL has none.
    [[nodiscard]] const std::string& host() const { return m_host; }
    // A user name, password or login options before the host ("https://user:pw@host/").
    [[nodiscard]] bool hasUserInfo() const { return m_hasUserInfo; }

private:
    Url(std::string text, std::string scheme, std::string host, bool hasUserInfo)
        : m_text(std::move(text))
        , m_scheme(std::move(scheme))
        , m_host(std::move(host))
        , m_hasUserInfo(hasUserInfo)
    {}

    std::string m_text;
    std::string m_scheme;
    std::string m_host;
    bool m_hasUserInfo = false;
};

}  // namespace vesk
