#include "velmora/context/LiteralSQL.h"

#include <cstddef>

#include "velmora/context/mApp.h"

namespace velmora::context {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one "." (at least one digit), an optional exponent.
bool IsPlainNumber(std::string_view v) noexcept {
    std::size_t i = 0;
    const std::size_t n = v.size();
    if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(v[i])) ++i, ++digits;
    if (i < n && v[i] == '.') {
        ++i;
        while (i < n && IsDigit(v[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (v[i] == 'E' || v[i] == 'e')) {
        ++i;
        if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < n && IsDigit(v[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

bool EqualsAsciiUpper(std::string_view v, std::string_view upper) noexcept {
    if (v.size() != upper.size()) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

bool IsBare(std::string_view v) noexcept {
    return IsPlainNumber(v) || EqualsAsciiUpper(v, "TRUE") || EqualsAsciiUpper(v, "FALSE") ||
           EqualsAsciiUpper(v, "NULL");
}

void AppendQuoted(std::string& out, std::string_view value, bool escaparBarras) {
    out.reserve(out.size() + value.size() + 2);
    out.push_back('\'');
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const char* replacement = nullptr;
        if (c == '\'')
            replacement = "''";
        else if (escaparBarras && c == '\\')
            replacement = "\\\\";
        else if (escaparBarras && c == '\0')
            replacement = "\\0";
        if (!replacement) continue;
        out.append(value.data() + run, i - run);
        out.append(replacement, 2);
        run = i + 1;
    }
    out.append(value.data() + run, value.size() - run);
    out.push_back('\'');
}

} // namespace

void AppendLiteralSQL(std::string& out, std::string_view value, std::string_view delimiter) {
    if (delimiter.empty() && IsBare(value)) {
        out.append(value);
        return;
    }
    AppendQuoted(out, value, mApp::Current().EscaparBarrasSQL);
}

std::string LiteralSQL(std::string_view value, std::string_view delimiter) {
    std::string out;
    AppendLiteralSQL(out, value, delimiter);
    return out;
}

} // namespace velmora::context
