#include "velmora/companion/TextoConf.h"

#include "velmora/companion/LineasConf.h"
#include "velmora/runtime/Text.h"

namespace velmora::companion {

namespace {

// The 0-based line of the first header named `sectionName`, or lines.size() when there is none.
std::size_t FindHeader(const std::vector<std::string_view>& lines, std::string_view sectionName) {
    const std::string wanted = runtime::FoldCase(detail::TrimBlanks(sectionName));
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view name;
        if (detail::HeaderName(lines[n], name) && runtime::FoldCase(name) == wanted)
            return n;
    }
    return lines.size();
}

bool IsHeader(std::string_view line) {
    std::string_view name;
    return detail::HeaderName(line, name);
}

} // namespace

std::string TextoConf::ExtraerSeccion(std::string_view text, std::string_view sectionName,
                                      std::string_view defaultValue) const {
    const std::vector<std::string_view> lines = detail::SplitLines(text);
    std::size_t n = FindHeader(lines, sectionName);
    if (n == lines.size()) return std::string(defaultValue);
    std::string body;
    for (++n; n < lines.size() && !IsHeader(lines[n]); ++n) {
        body.append(lines[n]);
        body.push_back('\n');
    }
    return body;
}

std::vector<std::string> TextoConf::Secciones(std::string_view text) const {
    std::vector<std::string> names;
    for (std::string_view line : detail::SplitLines(text)) {
        std::string_view name;
        if (detail::HeaderName(line, name)) names.emplace_back(name);
    }
    return names;
}

bool TextoConf::ExisteSeccion(std::string_view text, std::string_view sectionName) const {
    return LineaSeccion(text, sectionName) != 0;
}

std::int32_t TextoConf::LineaSeccion(std::string_view text, std::string_view sectionName) const {
    const std::vector<std::string_view> lines = detail::SplitLines(text);
    const std::size_t n = FindHeader(lines, sectionName);
    return n == lines.size() ? 0 : static_cast<std::int32_t>(n + 1);
}

} // namespace velmora::companion
