#include "velmora/context/NormalizarNumero.h"

#include <cstddef>

#include "velmora/runtime/Error.h"

namespace velmora::context {

std::string_view NormalizarNumero(std::string_view text, std::string& buffer) {
    // Leading and trailing spaces (only U+0020, as the runtime's Trim).
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    const std::string_view t = text.substr(first, last - first);
    if (t.empty()) return "0";

    std::size_t separators = 0, lastSeparator = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ',' || t[i] == '.') {
            ++separators;
            lastSeparator = i;
        }
    }
    // Nothing to rewrite: at most one separator, and it is already ".".
    if (separators == 0 || (separators == 1 && t[lastSeparator] == '.')) return t;
    // The pieces are counted in a byte: 256 pieces at most.
    if (separators > 255)
        throw runtime::Error::Runtime(runtime::err::Overflow,
                                      "NormalizarNumero: " + std::to_string(separators + 1) +
                                          " pieces between separators (at most 256)");

    buffer.clear();
    buffer.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ',' || c == '.') {
            if (i == lastSeparator) buffer.push_back('.');
        } else {
            buffer.push_back(c);
        }
    }
    return buffer;
}

std::string NormalizarNumero(std::string_view text) {
    std::string buffer;
    return std::string(NormalizarNumero(text, buffer));
}

} // namespace velmora::context
