/*
 * Walks XML from one "<" to the next, tracking open elements and counting all of them, without
 * building a tree. Each step finds where the current markup ends and resumes there, so a "<"
 * inside a comment, CDATA section or quoted attribute is not taken for an element. Markup that is
 * never closed runs to the end of the text, which ends the walk.
 */
#include "platform/plist/XmlPlistScanner.h"

namespace vesk {

namespace {

using Refusal = PlistGuard::Refusal;

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

}  // namespace

std::size_t XmlPlistScanner::past(std::string_view terminator, std::size_t from) const
{
    const auto found = m_text.find(terminator, from);
    return found == std::string_view::npos ? m_text.size() : found + terminator.size();
}

// A ">" inside a quoted attribute value does not end the tag, and only the quote character that
// opened the value closes it.
std::size_t XmlPlistScanner::endOfTag(std::size_t start) const
{
    char quote = 0;
    for (std::size_t i = start + 1; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return m_text.size();
}

std::size_t XmlPlistScanner::endOfDocumentType(std::size_t start) const
{
    // An internal subset in brackets may hold markup of its own.
    int brackets = 0;
    // Only a ">" outside brackets ends the declaration: in <!DOCTYPE plist [<!ENTITY x "y">]> the
    // first ">" is passed over and the last one counts.
    for (std::size_t i = start + 1; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '>' && brackets == 0)
            return i + 1;
    }
    return m_text.size();
}

std::size_t XmlPlistScanner::endOfMarkup(std::size_t start) const
{
    // The longer prefixes are tested first, since comments and CDATA sections also start with "<!"
    // and would otherwise be read as a document type.
    if (startsWith(m_text, start, "<!--"))
        return past("-->", start + 4);
    if (startsWith(m_text, start, "<![CDATA["))
        return past("]]>", start + 9);
    if (startsWith(m_text, start, "<?"))
        return past("?>", start + 2);
    if (startsWith(m_text, start, "<!"))
        return endOfDocumentType(start);
    return endOfTag(start);
}

std::optional<PlistGuard::Refusal> XmlPlistScanner::refusal() const
{
    if (m_text.find('\0') != std::string_view::npos)
        return Refusal::NulInText;
    std::size_t depth = 0;
    std::size_t elements = 0;
    for (std::size_t at = m_text.find('<'); at != std::string_view::npos; at = m_text.find('<', at)) {
        const std::size_t end = endOfMarkup(at);
        const std::string_view markup = m_text.substr(at, end - at);
        const bool isElement = markup.size() > 1 && markup[1] != '!' && markup[1] != '?';
        if (isElement && markup[1] == '/') {
            // A stray closing tag leaves the depth at zero; the unsigned counter would otherwise
            // wrap to a huge value.
            depth -= depth > 0 ? 1 : 0;
        } else if (isElement) {
            if (++elements > PlistGuard::maxNodes)
                return Refusal::TooManyNodes;
            const bool empty = markup.size() >= 2 && markup.substr(markup.size() - 2) == "/>";
            // An empty element is held to the limit too, though it opens no level: inside 512 open
            // elements even <true/> is refused.
            if (depth + 1 > PlistGuard::maxDepth)
                return Refusal::TooDeep;
            depth += empty ? 0 : 1;
        }
        at = end;
    }
    return std::nullopt;
}

}  // namespace vesk
