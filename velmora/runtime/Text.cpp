#include "velmora/runtime/Text.h"

#include <utf8proc.h>

#include <algorithm>

#include "velmora/runtime/Error.h"

namespace velmora::runtime {
namespace {

// One decoded character: its code point (or -1 for a byte that does not start well-formed UTF-8)
// and the number of bytes it occupies.
struct Char {
    std::int32_t cp;
    std::size_t size;
};

// Decodes the character at s[i]. Overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences are not well-formed: their first byte is returned alone as an invalid byte.
Char Decode(std::string_view s, std::size_t i) noexcept {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t need;
    std::int32_t cp;
    std::int32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) { need = 1; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { need = 2; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { need = 3; cp = b0 & 0x07; min = 0x10000; }
    else return {-1, 1};
    if (i + need >= s.size()) return {-1, 1};  // truncated sequence
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
    return {cp, need + 1};
}

void Encode(std::string& out, std::int32_t cp) {
    utf8proc_uint8_t buf[4];
    const auto n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

bool IsAscii(std::string_view s) noexcept {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

inline char AsciiLower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char AsciiUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Case-folds and NFC-composes a run of well-formed UTF-8, appending the result. The code points go
// through a per-thread buffer, so folding allocates only when that buffer has to grow.
void AppendFoldedRun(std::string& out, std::string_view run) {
    if (run.empty()) return;
    constexpr auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
    thread_local std::vector<utf8proc_int32_t> buffer(256);
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(run.data());
    const auto length = static_cast<utf8proc_ssize_t>(run.size());
    // One spare entry: re-encoding in place needs a byte beyond the code points.
    auto n = utf8proc_decompose(bytes, length, buffer.data(), static_cast<utf8proc_ssize_t>(buffer.size() - 1), options);
    if (n >= 0 && static_cast<std::size_t>(n) >= buffer.size()) {
        buffer.resize(static_cast<std::size_t>(n) + 1);
        n = utf8proc_decompose(bytes, length, buffer.data(), static_cast<utf8proc_ssize_t>(buffer.size() - 1), options);
    }
    const auto encoded = n >= 0 ? utf8proc_reencode(buffer.data(), n, options) : n;
    if (encoded < 0) {
        // Cannot happen for well-formed input; keep the text, lowering ASCII letters.
        for (char c : run) out.push_back(AsciiLower(c));
        return;
    }
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(encoded));
}

// Case-folds a stretch of text without ASCII runs in it: well-formed runs through utf8proc, invalid
// bytes copied unchanged.
void AppendFoldedSegment(std::string& out, std::string_view s) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const Char c = Decode(s, i);
        if (c.cp < 0) {
            AppendFoldedRun(out, s.substr(runStart, i - runStart));
            out.push_back(s[i]);
            runStart = i + 1;
        }
        i += c.size;
    }
    AppendFoldedRun(out, s.substr(runStart));
}

// Case-folds general text. ASCII letters are lowered in place; each stretch of non-ASCII bytes goes
// to utf8proc together with the ASCII character before it (a base letter that combining marks may
// join). ASCII characters never compose with what precedes them, so the stretches fold on their own.
void AppendFolded(std::string& out, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            out.push_back(AsciiLower(s[i++]));
            continue;
        }
        std::size_t from = i;
        if (i > 0 && static_cast<unsigned char>(s[i - 1]) < 0x80) {
            out.pop_back();
            from = i - 1;
        }
        std::size_t to = i;
        while (to < s.size() && static_cast<unsigned char>(s[to]) >= 0x80) ++to;
        AppendFoldedSegment(out, s.substr(from, to - from));
        i = to;
    }
}

// Length of the common prefix of a and b that is ASCII on both sides and equal ignoring case, backed
// off by one character when the next character is not ASCII (so a base letter stays with the
// combining marks that may follow it when the rest is folded).
std::size_t AsciiCommonPrefix(std::string_view a, std::string_view b, bool& decided, int& result) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80) {
            decided = false;
            return i > 0 ? i - 1 : 0;
        }
        const char la = AsciiLower(static_cast<char>(ca));
        const char lb = AsciiLower(static_cast<char>(cb));
        if (la != lb) {
            // The next byte of either side may be a combining mark that changes this character.
            const bool markA = i + 1 < a.size() && static_cast<unsigned char>(a[i + 1]) >= 0x80;
            const bool markB = i + 1 < b.size() && static_cast<unsigned char>(b[i + 1]) >= 0x80;
            if (markA || markB) {
                decided = false;
                return i;
            }
            decided = true;
            result = static_cast<unsigned char>(la) < static_cast<unsigned char>(lb) ? -1 : 1;
            return i;
        }
    }
    // One text is a prefix of the other (ignoring case).
    const std::string_view longer = a.size() > b.size() ? a : b;
    if (a.size() != b.size() && static_cast<unsigned char>(longer[n]) >= 0x80) {
        decided = false;
        return n > 0 ? n - 1 : 0;
    }
    decided = true;
    result = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    return n;
}

// Offsets of the first `n` characters: the byte offset where character n starts (s.size() when the
// text is shorter).
std::size_t ByteOffsetOfChar(std::string_view s, std::int64_t n) noexcept {
    std::size_t i = 0;
    for (std::int64_t k = 0; k < n && i < s.size(); ++k) i += Decode(s, i).size;
    return i;
}

// A character of a text case-folded on its own (decomposed), with the character it came from.
struct FoldedChar {
    std::int32_t cp;       // folded code point, or -(byte+1) for an invalid byte
    std::int64_t source;   // 0-based character index in the original text
    bool first;            // first folded code point of its source character
};

std::vector<FoldedChar> FoldPerChar(std::string_view s) {
    std::vector<FoldedChar> out;
    out.reserve(s.size());
    std::int64_t index = 0;
    utf8proc_int32_t buf[32];
    for (std::size_t i = 0; i < s.size(); ++index) {
        const Char c = Decode(s, i);
        if (c.cp < 0) {
            out.push_back({-(static_cast<unsigned char>(s[i]) + 1), index, true});
        } else {
            int last = 0;
            const auto n = utf8proc_decompose_char(
                c.cp, buf, 32, static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD), &last);
            if (n < 0 || n > 32) {
                out.push_back({c.cp, index, true});
            } else {
                for (utf8proc_ssize_t k = 0; k < n; ++k) out.push_back({buf[k], index, k == 0});
            }
        }
        i += c.size;
    }
    return out;
}

template <class MapChar>
std::string MapCase(std::string_view s, char (*ascii)(char), MapChar map) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(ascii(s[i]));
            ++i;
            continue;
        }
        const Char c = Decode(s, i);
        if (c.cp < 0) out.push_back(s[i]);
        else Encode(out, map(c.cp));
        i += c.size;
    }
    return out;
}

} // namespace

std::string UCase(std::string_view s) {
    // utf8proc maps ß to the capital ẞ (U+1E9E), which Unicode's own upper-case mapping does not do;
    // the runtime leaves ß as it is.
    return MapCase(s, AsciiUpper, [](std::int32_t cp) { return cp == 0xDF ? cp : utf8proc_toupper(cp); });
}

std::string LCase(std::string_view s) { return MapCase(s, AsciiLower, [](std::int32_t cp) { return utf8proc_tolower(cp); }); }

std::string FoldCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    if (IsAscii(s)) {
        for (char c : s) out.push_back(AsciiLower(c));
        return out;
    }
    AppendFolded(out, s);
    return out;
}

int CompareText(std::string_view a, std::string_view b) {
    bool decided = false;
    int result = 0;
    const std::size_t skip = AsciiCommonPrefix(a, b, decided, result);
    if (decided) return result;
    thread_local std::string fa;
    thread_local std::string fb;
    fa.clear();
    fb.clear();
    AppendFolded(fa, a.substr(skip));
    AppendFolded(fb, b.substr(skip));
    const int c = fa.compare(fb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool EqualsText(std::string_view a, std::string_view b) {
    if (a.size() == b.size() && IsAscii(a) && IsAscii(b)) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
        return true;
    }
    return CompareText(a, b) == 0;
}

bool ContainsText(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (IsAscii(needle) && IsAscii(haystack)) {
        if (needle.size() > haystack.size()) return false;
        const char first = AsciiLower(needle[0]);
        const std::size_t last = haystack.size() - needle.size();
        for (std::size_t i = 0; i <= last; ++i) {
            if (AsciiLower(haystack[i]) != first) continue;
            std::size_t k = 1;
            while (k < needle.size() && AsciiLower(haystack[i + k]) == AsciiLower(needle[k])) ++k;
            if (k == needle.size()) return true;
        }
        return false;
    }
    thread_local std::string fh;
    thread_local std::string fn;
    fh.clear();
    fn.clear();
    AppendFolded(fh, haystack);
    AppendFolded(fn, needle);
    return fh.find(fn) != std::string::npos;
}

std::string LTrim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    std::size_t i = 0;
    std::size_t n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    return std::string(s.substr(i, n - i));
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, int limit) {
    if (limit < -1)
        throw Error::Runtime(err::InvalidProcedureCall, "Split: the limit " + std::to_string(limit) + " is not valid (use -1 for all pieces or a count > 0)");
    std::vector<std::string> pieces;
    if (s.empty() || limit == 0) return pieces;
    if (delimiter.empty() || limit == 1) {
        pieces.emplace_back(s);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        if (limit > 0 && static_cast<int>(pieces.size()) == limit - 1) {
            pieces.emplace_back(s.substr(start));
            break;
        }
        const std::size_t pos = s.find(delimiter, start);
        if (pos == std::string_view::npos) {
            pieces.emplace_back(s.substr(start));
            break;
        }
        pieces.emplace_back(s.substr(start, pos - start));
        start = pos + delimiter.size();
    }
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view delimiter) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.append(delimiter);
        out.append(pieces[i]);
    }
    return out;
}

std::size_t Len(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) i += Decode(s, i).size;
    return n;
}

std::string Left(std::string_view s, std::int64_t n) {
    if (n < 0)
        throw Error::Runtime(err::InvalidProcedureCall, "Left: the length " + std::to_string(n) + " is negative");
    return std::string(s.substr(0, ByteOffsetOfChar(s, n)));
}

std::string Right(std::string_view s, std::int64_t n) {
    if (n < 0)
        throw Error::Runtime(err::InvalidProcedureCall, "Right: the length " + std::to_string(n) + " is negative");
    const auto len = static_cast<std::int64_t>(Len(s));
    if (n >= len) return std::string(s);
    return std::string(s.substr(ByteOffsetOfChar(s, len - n)));
}

std::string Mid(std::string_view s, std::int64_t start, std::int64_t length) {
    if (start < 1)
        throw Error::Runtime(err::InvalidProcedureCall, "Mid: the start " + std::to_string(start) + " is less than 1");
    const std::size_t from = ByteOffsetOfChar(s, start - 1);
    const std::string_view rest = s.substr(from);
    if (length < 0) return std::string(rest);
    return std::string(rest.substr(0, ByteOffsetOfChar(rest, length)));
}

std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view needle, bool ignoreCase) {
    if (start < 1)
        throw Error::Runtime(err::InvalidProcedureCall, "InStr: the start " + std::to_string(start) + " is less than 1");
    if (s.empty()) return 0;
    const std::size_t from = ByteOffsetOfChar(s, start - 1);
    if (from >= s.size()) return 0;  // start beyond the last character
    if (needle.empty()) return start;

    if (!ignoreCase || (IsAscii(s) && IsAscii(needle))) {
        std::size_t pos = std::string_view::npos;
        if (!ignoreCase) {
            // A match must begin on a character boundary (it always does for well-formed needles;
            // an invalid needle byte could otherwise match inside a character).
            for (std::size_t p = s.find(needle, from); p != std::string_view::npos; p = s.find(needle, p + 1)) {
                std::size_t i = from;
                while (i < p) i += Decode(s, i).size;
                if (i == p) { pos = p; break; }
            }
        } else {
            const std::size_t last = s.size() >= needle.size() ? s.size() - needle.size() : 0;
            for (std::size_t i = from; s.size() >= needle.size() && i <= last; ++i) {
                std::size_t k = 0;
                while (k < needle.size() && AsciiLower(s[i + k]) == AsciiLower(needle[k])) ++k;
                if (k == needle.size()) { pos = i; break; }
            }
        }
        if (pos == std::string_view::npos) return 0;
        return static_cast<std::int64_t>(Len(s.substr(0, pos))) + 1;
    }

    // Case-insensitive on non-ASCII text: compare the characters folded one by one, and accept
    // matches that begin and end on whole characters of the searched text.
    const auto hay = FoldPerChar(s);
    const auto pat = FoldPerChar(needle);
    if (pat.size() > hay.size()) return 0;
    for (std::size_t i = 0; i + pat.size() <= hay.size(); ++i) {
        if (!hay[i].first || hay[i].source < start - 1) continue;
        std::size_t k = 0;
        while (k < pat.size() && hay[i + k].cp == pat[k].cp) ++k;
        if (k != pat.size()) continue;
        const std::size_t end = i + pat.size();
        if (end < hay.size() && !hay[end].first) continue;
        return hay[i].source + 1;
    }
    return 0;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
    if (find.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    for (std::size_t pos = s.find(find); pos != std::string_view::npos; pos = s.find(find, start)) {
        out.append(s.substr(start, pos - start));
        out.append(with);
        start = pos + find.size();
    }
    out.append(s.substr(start));
    return out;
}

} // namespace velmora::runtime
