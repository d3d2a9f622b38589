#pragma once
// UTF-8 text helpers with the runtime's semantics. Letter case works on code points (utf8proc), so
// "sí" upper-cases to "SÍ"; lengths and positions count characters, not bytes. Invalid UTF-8 bytes
// are kept as they are and count as one character each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::runtime {

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// A form of the text in which two texts are equal exactly when they are equal ignoring letter case
// (the key of keyed collections and of field-name look-ups). ASCII text takes a fast path.
std::string FoldCase(std::string_view s);

// Comparison ignoring letter case, on code points: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);
bool EqualsText(std::string_view a, std::string_view b);
// True when `needle` occurs in `haystack` ignoring letter case ("" occurs everywhere).
bool ContainsText(std::string_view haystack, std::string_view needle);

// Trim removes leading and trailing spaces (U+0020 only; tabs and line breaks stay).
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// The runtime's Split: "" gives no pieces; an empty delimiter gives the whole text as one piece;
// adjacent delimiters give empty pieces; limit > 0 caps the number of pieces, the last holding the
// rest of the text.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ", int limit = -1);
std::string Join(const std::vector<std::string>& pieces, std::string_view delimiter = " ");

// Length in characters.
std::size_t Len(std::string_view s);
// Character-based substrings: Left and Right take `n` characters; Mid starts at 1-based character
// `start` and takes `length` characters (all the rest when length < 0). Negative n or start < 1
// raise error 5.
std::string Left(std::string_view s, std::int64_t n);
std::string Right(std::string_view s, std::int64_t n);
std::string Mid(std::string_view s, std::int64_t start, std::int64_t length = -1);
// 1-based character position of `needle` in `s` from character `start`, 0 when absent;
// ignoreCase compares as CompareText does. start < 1 raises error 5.
std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view needle, bool ignoreCase = false);
std::string Replace(std::string_view s, std::string_view find, std::string_view with);

} // namespace velmora::runtime
