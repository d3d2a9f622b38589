#include "velmora/context/LiteralSQL.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// True when one of the eight bytes of `w` is zero (the classic word-at-a-time test).
constexpr bool HasZeroByte(std::uint64_t w) noexcept {
    return ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull) != 0;
}

void AppendQuoted(std::string& out, std::string_view value, bool escaparBarras) {
    constexpr std::uint64_t apostrofes = 0x2727272727272727ull;
    constexpr std::uint64_t barras = 0x5C5C5C5C5C5C5C5Cull;
    const char* const p = value.data();
    const std::size_t n = value.size();
    out.push_back('\'');
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes at a time while none of them needs rewriting.
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (!HasZeroByte(w ^ apostrofes) && !(escaparBarras && (HasZeroByte(w ^ barras) || HasZeroByte(w)))) {
                i += 8;
                continue;
            }
        }
        // The bytes that need rewriting: the apostrophe always, backslash and NUL in backslash mode.
        const char c = p[i];
        if (c == '\'' || (escaparBarras && (c == '\\' || c == '\0'))) {
            out.append(p + run, i - run);
            out.append(c == '\'' ? "''" : c == '\\' ? "\\\\" : "\\0", 2);
            run = i + 1;
        }
        ++i;
    }
    out.append(p + run, n - run);
    out.push_back('\'');
}

} // namespace

void AppendLiteralSQL(std::string& out, std::string_view value, std::string_view delimiter, bool escaparBarras) {
    if (delimiter.empty() && IsBare(value)) {
        out.append(value);
        return;
    }
    AppendQuoted(out, value, escaparBarras);
}

void AppendLiteralSQL(std::string& out, std::string_view value, std::string_view delimiter) {
    AppendLiteralSQL(out, value, delimiter, mApp::Current().EscaparBarrasSQL);
}

std::string LiteralSQL(std::string_view value, std::string_view delimiter) {
    std::string out;
    AppendLiteralSQL(out, value, delimiter);
    return out;
}

} // namespace velmora::context
