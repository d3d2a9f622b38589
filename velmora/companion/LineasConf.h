#pragma once
// LineasConf holds the line rules the configuration readers share (private to velmora/companion:
// TextoConf and cDefinicion read lines the same way, so a section header, a comment and a key line
// mean the same to both). Not part of the library's public surface.
#include <string_view>
#include <vector>

namespace velmora::companion::detail {

// The lines of a text. A line ends at LF, at CRLF or at a lone CR; the line end is not part of the
// line. A line end at the very end of the text does not start another (empty) line, so "a\n" is one
// line and "" is none.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Blanks are spaces and tabs; other white space (NO-BREAK SPACE among it) is text.
inline bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

inline std::string_view TrimBlanks(std::string_view s) noexcept {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// True for a line whose first character after leading blanks is ";" or "#".
inline bool IsCommentLine(std::string_view line) noexcept {
    const std::string_view t = TrimBlanks(line);
    return !t.empty() && (t.front() == ';' || t.front() == '#');
}

// The section name of a header line ("[ name ]", blanks allowed before "[" and after "]", blanks
// inside the brackets trimmed); false when the line is not a header line.
inline bool HeaderName(std::string_view line, std::string_view& name) noexcept {
    const std::string_view t = TrimBlanks(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = TrimBlanks(t.substr(1, t.size() - 2));
    return true;
}

} // namespace velmora::companion::detail
